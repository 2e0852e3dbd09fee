#pragma once
// A settings file on a disk that fills up halfway through writing the new file: the write
// fails as it would with ENOSPC (the tests run as root, whom a read-only folder does not stop).

#include "RegFileStore.h"

#include <string>

class TFullDiskStore : public TRegFileStore {
public:
    using TRegFileStore::TRegFileStore;

protected:
    bool WriteAll(int fd, const std::string& text) override {
        TRegFileStore::WriteAll(fd, text.substr(0, text.size() / 2));
        return false;
    }
};
