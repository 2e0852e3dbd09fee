#pragma once
// One libjpeg decompressor over bytes in memory, whose errors become EJpegError instead of
// ending the program. Its warnings (corrupt data that libjpeg mends) are dropped.

#include "Errors.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg keeps a progressive picture's coefficients in memory; beyond this it reports an
// error instead of asking the system for more (about 330 megapixels of 4:2:0 colour).
constexpr long MaxLibjpegMemory = 1L << 30;

class TJpegSession {
public:
    // Bytes must outlive the session. Throws EJpegError when libjpeg cannot start.
    TJpegSession(const unsigned char* bytes, std::size_t size);
    ~TJpegSession() { jpeg_destroy_decompress(&Info); }
    TJpegSession(const TJpegSession&) = delete;
    TJpegSession& operator=(const TJpegSession&) = delete;

    // Runs libjpeg calls; an error inside them unwinds to here and throws EJpegError with
    // libjpeg's message code. A library error skips the step's own frames without destroying
    // anything in them, so a step keeps no object with a destructor alive across a libjpeg call.
    template <class Step> void Run(Step&& step) {
        if (setjmp(Error_.Jump) != 0)
            throw EJpegError(Error_.Pub.msg_code);
        step();
    }

    // True once libjpeg has run past the end of the bytes and mended that with an end marker.
    bool RanOut() const { return Error_.RanOut; }

    // From here on libjpeg reads these bytes in place of what is left of the first ones; they
    // must outlive the session. Only between libjpeg calls, when no marker is half read.
    void ReadOnFrom(const unsigned char* bytes, std::size_t size) {
        Info.src->next_input_byte = bytes;
        Info.src->bytes_in_buffer = size;
    }

    jpeg_decompress_struct Info{};

private:
    struct TErrorManager {
        jpeg_error_mgr Pub; // first, so libjpeg's pointer to it is a pointer to the whole
        std::jmp_buf Jump;
        bool RanOut;
    };
    static TErrorManager& Manager(j_common_ptr info) {
        return *reinterpret_cast<TErrorManager*>(info->err);
    }
    static void ErrorExit(j_common_ptr info) { std::longjmp(Manager(info).Jump, 1); }
    static void EmitMessage(j_common_ptr info, int level) {
        if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
            Manager(info).RanOut = true;
    }
    static void OutputMessage(j_common_ptr) {}

    TErrorManager Error_{};
};

inline TJpegSession::TJpegSession(const unsigned char* bytes, std::size_t size) {
    Info.err = jpeg_std_error(&Error_.Pub);
    Error_.Pub.error_exit = ErrorExit;
    Error_.Pub.emit_message = EmitMessage;
    Error_.Pub.output_message = OutputMessage;
    try {
        Run([&] {
            jpeg_create_decompress(&Info);
            jpeg_mem_src(&Info, bytes, static_cast<unsigned long>(size));
        });
    } catch (...) {
        jpeg_destroy_decompress(&Info);
        throw;
    }
}
