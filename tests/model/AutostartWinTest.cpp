// Starting with the session on Windows: a value of the current user's Run key naming the
// program in quotes, and a state read from the registry itself.
#include "Autostart.h"

#include "WideText.h"

#include <gtest/gtest.h>

#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

struct TAutostartWin : testing::Test {
    // Tests run side by side, in processes of their own: each has its own key.
    const std::string Key =
        "Software\\Glimmora Tests\\Run-" + std::to_string(GetCurrentProcessId());

    void TearDown() override {
        RegDeleteKeyW(HKEY_CURRENT_USER, Widen(Key).c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Glimmora Tests"); // only once it is empty
    }

    std::wstring Value() const {
        wchar_t data[512] = {};
        DWORD size = sizeof data;
        if (RegGetValueW(HKEY_CURRENT_USER, Widen(Key).c_str(), L"Glimmora", RRF_RT_REG_SZ, nullptr,
                         data, &size) != ERROR_SUCCESS)
            return L"<none>";
        return data;
    }
};

TEST_F(TAutostartWin, SwitchesTheRunValueAndReadsItsTrueState) {
    TAutostart autostart("C:\\Program Files\\Glimmora\\glimmora.exe", Key);
    EXPECT_FALSE(autostart.Enabled());
    autostart.SetEnabled(true);
    EXPECT_TRUE(autostart.Enabled());
    EXPECT_EQ(Value(), L"\"C:\\Program Files\\Glimmora\\glimmora.exe\"");

    // Removed by hand: off.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Widen(Key).c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    RegDeleteValueW(key, L"Glimmora");
    RegCloseKey(key);
    EXPECT_FALSE(autostart.Enabled());

    autostart.SetEnabled(false); // already off: no error
    autostart.SetEnabled(true);
    autostart.SetEnabled(false);
    EXPECT_FALSE(autostart.Enabled());
    EXPECT_EQ(Value(), L"<none>");
}

TEST_F(TAutostartWin, TheRunValueNamesTheProgramWithWindowsSeparators) {
    TAutostart autostart("C:/Program Files/Glimmora/glimmora.exe", Key); // as Qt gives it
    autostart.SetEnabled(true);
    EXPECT_EQ(Value(), L"\"C:\\Program Files\\Glimmora\\glimmora.exe\"");
}

} // namespace
