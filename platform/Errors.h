#pragma once
// The program's failures. Each is an exception whose what() is the message the user sees.

#include <stdexcept>
#include <string>

// Base of every failure the program reports in an error box.
class EGlimmoraError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings store: "Invalid data type for '%s'", "Failed to get data for '%s'",
// "Failed to set data for '%s'", or a settings file that cannot be read.
class ERegistryException : public EGlimmoraError {
public:
    using EGlimmoraError::EGlimmoraError;
};

// A sorted list refusing a duplicate: "String list does not allow duplicates".
class EStringListError : public EGlimmoraError {
public:
    using EGlimmoraError::EGlimmoraError;
};

// A folder that cannot be entered; the message is looked up from the code, or given where the
// code is the system's own and the system has its own text for it.
class EInOutError : public EGlimmoraError {
public:
    explicit EInOutError(int code) : EGlimmoraError(MessageFor(code)), ErrorCode(code) {}
    EInOutError(int code, const std::string& message) : EGlimmoraError(message), ErrorCode(code) {}
    // "File not found" for 2, ..., "I/O error %d" for a code without a message of its own.
    static std::string MessageFor(int code);
    int ErrorCode;
};

// A picture file whose extension names no picture format: "Unknown picture file extension (.%s)".
class EInvalidGraphic : public EGlimmoraError {
public:
    using EGlimmoraError::EGlimmoraError;
};

// A file that cannot be opened: "Cannot open file "%s". %s".
class EFOpenError : public EGlimmoraError {
public:
    using EGlimmoraError::EGlimmoraError;
};

// The JPEG decoder's failures: "JPEG error #%d" with libjpeg's message code.
class EJpegError : public EGlimmoraError {
public:
    explicit EJpegError(int code)
        : EGlimmoraError("JPEG error #" + std::to_string(code)), Code(code) {}
    int Code;
};

// The other picture formats' failures: "<format> error: <what went wrong>", e.g.
// "PNG error: picture too large (70000 x 70000 pixels)".
class EPictureError : public EGlimmoraError {
public:
    using EGlimmoraError::EGlimmoraError;
};

// Fitting a picture of no size: "Invalid floating point operation".
class EInvalidOp : public EGlimmoraError {
public:
    EInvalidOp() : EGlimmoraError("Invalid floating point operation") {}
};

// Fitting into a box with a zero side: "Floating point division by zero".
class EZeroDivide : public EGlimmoraError {
public:
    EZeroDivide() : EGlimmoraError("Floating point division by zero") {}
};
