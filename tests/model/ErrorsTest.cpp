/*
 * Checks each code's text both through the static MessageFor and through a constructed error,
 * whose what() and ErrorCode must agree with it. A code without words of its own is shown as its
 * number, 0 included.
 */
#include "Errors.h"

#include <gtest/gtest.h>

TEST(EInOutError, MessagesFollowTheCodeTable) {
    const struct {
        int Code;
        const char* Message;
    } rows[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {13, "I/O error 13"},
        {36, "I/O error 36"},
        {0, "I/O error 0"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(EInOutError::MessageFor(row.Code), row.Message) << row.Code;
        const EInOutError error(row.Code);
        EXPECT_STREQ(error.what(), row.Message);
        EXPECT_EQ(error.ErrorCode, row.Code);
    }
}
