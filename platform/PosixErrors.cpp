#include "PosixErrors.h"

#include <cerrno>
#include <cstring>

EInOutError InOutErrorOf(int error) {
    switch (error) {
    case ENOENT:
        return EInOutError(2);
    case ENOTDIR:
        return EInOutError(3);
    case EMFILE:
    case ENFILE:
        return EInOutError(4);
    case EACCES:
    case EPERM:
        return EInOutError(5);
    default:
        break;
    }
    // Shaped as the table's messages: a capital first, no full stop (the error box adds one).
    std::string text = std::strerror(error);
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return EInOutError(error, text);
}
