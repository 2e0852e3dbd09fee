/*
 * Reads and writes typed values by name over a store that deals in raw bytes with a type number.
 * Reads query the store and check what came back before decoding it; writes encode first and then
 * hand the bytes over. Failed reads and writes throw ERegistryException naming the value, while
 * OpenKey passes the store's own result back.
 */
#include "Registry.h"

#include "Errors.h"
#include "SettingsStore.h"

namespace {

ERegistryException Failure(const char* format, const std::string& name) {
    std::string message = format;
    // The format must contain %s: without it find returns npos and replace throws
    // std::out_of_range instead.
    message.replace(message.find("%s"), 2, name);
    return ERegistryException(message);
}

} // namespace

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    return canCreate ? Store_.CreateKey(key) : Store_.OpenKey(key);
}

void TRegistry::CloseKey() noexcept {
    Store_.CloseKey();
}

void TRegistry::DeleteKey(const std::string& key) {
    Store_.DeleteKey(key);
}

bool TRegistry::ValueExists(const std::string& name) {
    return Store_.QueryValue(name).has_value();
}

std::string TRegistry::ReadString(const std::string& name) {
    const auto value = Store_.QueryValue(name);
    // Tested before the type, so a missing value and an empty one of any type both read as an
    // empty string.
    if (!value || value->Data.empty())
        return std::string();
    if (value->Type != static_cast<std::uint32_t>(TRegType::String) &&
        value->Type != static_cast<std::uint32_t>(TRegType::ExpandString))
        throw Failure("Invalid data type for '%s'", name);
    return Store_.DecodeString(*value);
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
    const auto value = Store_.QueryValue(name);
    // As the registry fills a 4-byte buffer: too much data fails before the type is looked at.
    if (!value || value->Data.size() > 4)
        throw Failure("Failed to get data for '%s'", name);
    // A DWord with fewer than 4 bytes passes both checks; its absent high bytes read as zero.
    if (value->Type != static_cast<std::uint32_t>(TRegType::DWord))
        throw Failure("Invalid data type for '%s'", name);
    // Lowest byte first, whatever the machine's own order: the bytes 16, 39, 0, 0 give 16 + 39 *
    // 256 = 10000.
    std::uint32_t bits = 0;
    for (size_t i = 0; i < value->Data.size(); ++i)
        bits |= static_cast<std::uint32_t>(value->Data[i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    if (!Store_.SetValue(name, Store_.EncodeString(value, TRegType::String)))
        throw Failure("Failed to set data for '%s'", name);
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    TRegValue data;
    data.Type = static_cast<std::uint32_t>(TRegType::DWord);
    const auto bits = static_cast<std::uint32_t>(value);
    // The same byte order as ReadInteger expects, so negative numbers also survive the round trip.
    for (int i = 0; i < 4; ++i)
        data.Data.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    if (!Store_.SetValue(name, data))
        throw Failure("Failed to set data for '%s'", name);
}

void TRegistry::Flush(const std::string& firstName) {
    // The flush concerns no single value, so the caller supplies the name that the error reports.
    if (!Store_.Flush())
        throw Failure("Failed to set data for '%s'", firstName);
}
