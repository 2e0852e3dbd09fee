// Every SQLite call of the program lives here.
#include "PhotoIndex.h"

#include "Errors.h"
#include "FileSystem.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace {

// "GLMR": tells our index from another program's SQLite file.
constexpr int ApplicationId = 0x474C4D52;
// A file with another version fails Usable and is moved aside for an empty index, so raising this
// number starts existing indexes afresh.
constexpr int SchemaVersion = 1;

// The defaults let a row be made from path, size, modified and hidden alone, as SetHidden does.
const char* const Schema = "CREATE TABLE photo("
                           "path TEXT PRIMARY KEY NOT NULL,"
                           "size INTEGER NOT NULL,"
                           "modified INTEGER NOT NULL,"
                           "taken TEXT NOT NULL DEFAULT '',"
                           "width INTEGER NOT NULL DEFAULT 0,"
                           "height INTEGER NOT NULL DEFAULT 0,"
                           "orientation INTEGER NOT NULL DEFAULT 1,"
                           "hidden INTEGER NOT NULL DEFAULT 0,"
                           "last_shown INTEGER NOT NULL DEFAULT 0);"
                           "CREATE INDEX photo_taken ON photo(taken);";

// Used by position: Photo reads columns 0 to 8 and Put binds ?1 to ?9 in this order, so a change
// here needs both changed.
const char* const Columns =
    "path, size, modified, taken, width, height, orientation, hidden, last_shown";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

bool TIndexedPhoto::operator==(const TIndexedPhoto& o) const {
    return Path == o.Path && Size == o.Size && Modified == o.Modified && Taken == o.Taken &&
           Width == o.Width && Height == o.Height && Orientation == o.Orientation &&
           Hidden == o.Hidden && LastShown == o.LastShown;
}

const char* const TPhotoIndex::FileName = "index.sqlite";

// Owns the connection. sqlite3_close refuses while a statement is not finalized, so no TStatement
// may outlive this; a null handle is fine to close.
struct TPhotoIndex::TDb {
    sqlite3* Handle = nullptr;
    ~TDb() { sqlite3_close(Handle); }

    // The message is that of the connection's latest call, so this must come before any other
    // SQLite call.
    [[noreturn]] void Fail() const {
        throw EInOutError(5, std::string("Photo index: ") + sqlite3_errmsg(Handle));
    }
    void Exec(const char* sql) const {
        if (sqlite3_exec(Handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail();
    }
};

namespace {

// One prepared statement, finalized when it goes.
class TStatement {
public:
    // A throw here skips the destructor, but a failed prepare leaves Stmt_ null, so nothing is
    // left to finalize.
    TStatement(sqlite3* db, const std::string& sql) : Db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &Stmt_, nullptr) != SQLITE_OK)
            Fail();
    }
    ~TStatement() { sqlite3_finalize(Stmt_); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    TStatement& Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT has SQLite copy the text, so the string may go before Step. Parameters
        // count from 1, while the columns of Int and Text count from 0.
        sqlite3_bind_text(Stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TStatement& Bind(int i, std::int64_t value) {
        sqlite3_bind_int64(Stmt_, i, value);
        return *this;
    }
    // True while a row is there to read.
    bool Step() {
        const int rc = sqlite3_step(Stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Fail();
        return false;
    }
    void Reset() {
        // A reset alone keeps the bound values; clearing them makes a parameter left unbound next
        // time NULL, not the previous row's value.
        sqlite3_reset(Stmt_);
        sqlite3_clear_bindings(Stmt_);
    }
    std::int64_t Int(int i) const { return sqlite3_column_int64(Stmt_, i); }
    std::string Text(int i) const {
        // The text is fetched before its length, so that the bytes counted are those of the UTF-8
        // form. SQL NULL comes back as a null pointer and gives an empty string.
        const auto* text = sqlite3_column_text(Stmt_, i);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(Stmt_, i)))
                    : std::string();
    }
    // The row's photo, the columns in the order of Columns.
    TIndexedPhoto Photo() const {
        TIndexedPhoto p;
        p.Path = Text(0);
        p.Size = Int(1);
        p.Modified = Int(2);
        p.Taken = Text(3);
        p.Width = static_cast<int>(Int(4));
        p.Height = static_cast<int>(Int(5));
        p.Orientation = static_cast<int>(Int(6));
        p.Hidden = Int(7) != 0;
        p.LastShown = Int(8);
        return p;
    }

private:
    [[noreturn]] void Fail() const {
        throw EInOutError(5, std::string("Photo index: ") + sqlite3_errmsg(Db_));
    }
    sqlite3* Db_;
    sqlite3_stmt* Stmt_ = nullptr;
};

// A transaction rolled back unless committed, so a failed write leaves the index as it was.
class TTransaction {
public:
    explicit TTransaction(sqlite3* db) : Db_(db) {
        // IMMEDIATE takes the write lock now, so another writer is met here and not halfway
        // through the changes.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw EInOutError(5, std::string("Photo index: ") + sqlite3_errmsg(db));
    }
    ~TTransaction() {
        if (!Done_)
            sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        if (sqlite3_exec(Db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw EInOutError(5, std::string("Photo index: ") + sqlite3_errmsg(Db_));
        // Set only once COMMIT has succeeded, so a failed one is still rolled back by the
        // destructor.
        Done_ = true;
    }

private:
    sqlite3* Db_;
    bool Done_ = false;
};

// The first column of the query's first row as a number, or nullopt where the query fails
// (a file that is no database fails here).
std::optional<std::int64_t> Number(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::optional<std::int64_t> result;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return result;
}

// quick_check answers with the single row "ok" for a sound file and with descriptions of the
// damage otherwise, so the first row decides. It goes through the whole file, so opening takes
// longer as the index grows.
bool QuickCheckOk(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
              sqlite3_step(stmt) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    return ok;
}

// Renames the file (and its journal files) to a name not taken yet; returns that name.
std::string MoveAside(const std::string& path) {
    std::string aside;
    for (int n = 1;; ++n) {
        // The first file set aside becomes index.sqlite.damaged, the next index.sqlite.damaged-2,
        // then -3, so an earlier one is not overwritten.
        aside = path + ".damaged" + (n > 1 ? "-" + std::to_string(n) : std::string());
        if (!QFile::exists(Q(aside)))
            break;
    }
    if (!QFile::rename(Q(path), Q(aside)))
        throw EInOutError(5, "Photo index: cannot rename " + path);
    // SQLite finds these by the database's name, so they take the new name too: a -wal can hold
    // committed pages the main file lacks, and must not be left beside the new index.
    for (const char* suffix : {"-wal", "-shm"})
        if (QFile::exists(Q(path + suffix)))
            QFile::rename(Q(path + suffix), Q(aside + suffix));
    return aside;
}

} // namespace

// Opens the index in folder, making both where missing. A file that Usable refuses is set aside
// and a fresh one tried once; a second refusal throws. An error thrown by Open is passed on and
// moves nothing.
TPhotoIndex::TPhotoIndex(const std::string& folder)
    : Folder_(folder), Path_(Path::Join(folder, FileName)) {
    if (!QDir().mkpath(Q(folder)))
        throw EInOutError(5, "Photo index: cannot make " + folder);
    Open();
    if (!Usable()) {
        // Closed before the rename, so that no open connection follows the file to its new name.
        Db_.reset();
        SetAside_ = MoveAside(Path_);
        Open();
        if (!Usable())
            throw EInOutError(5, "Photo index: cannot make " + Path_);
    }
}

// Defined here because destroying Db_ needs TDb to be a complete type.
TPhotoIndex::~TPhotoIndex() = default;

void TPhotoIndex::Open() {
    Db_ = std::make_unique<TDb>();
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use one
    // TPhotoIndex at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // The handle is normally set even when opening fails, so it goes straight into Db_: Fail reads
    // its message and the destructor closes it.
    if (sqlite3_open_v2(Path_.c_str(), &Db_->Handle, flags, nullptr) != SQLITE_OK)
        Db_->Fail();
    // A lock held by another connection is waited for up to five seconds before a call fails as
    // busy.
    sqlite3_busy_timeout(Db_->Handle, 5000);
}

// Makes the tables in a new file; false for a damaged file or another program's.
bool TPhotoIndex::Usable() {
    sqlite3* db = Db_->Handle;
    const auto id = Number(db, "PRAGMA application_id");
    const auto tables = Number(db, "SELECT count(*) FROM sqlite_master");
    if (!id || !tables)
        return false;
    // A new file reads 0 for both. An id of 0 with tables present is another program's file and is
    // refused below.
    if (*id == 0 && *tables == 0) {
        MakeTables();
        return true;
    }
    // A version query that fails gives nullopt, which equals no number, so the file is refused as
    // well.
    if (*id != ApplicationId || Number(db, "PRAGMA user_version") != SchemaVersion)
        return false;
    if (!QuickCheckOk(db))
        return false;
    // A kill may leave the file in any journal mode's state; WAL is set again at each open.
    Db_->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    return true;
}

void TPhotoIndex::MakeTables() {
    // FULL: a power cut keeps every committed transaction too, not only a kill.
    Db_->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    // The journal mode cannot change inside a transaction, so it is set before this one. The
    // tables and both numbers are committed together: a kill midway leaves a file that still reads
    // as new, not tables without an id.
    TTransaction t(Db_->Handle);
    Db_->Exec(Schema);
    Db_->Exec(("PRAGMA application_id=" + std::to_string(ApplicationId)).c_str());
    Db_->Exec(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
    t.Commit();
}

// Adds or updates the photos, all or none. For a path already there, hidden and last_shown keep
// their stored values, and those in photos count only for a new row: a photo hidden earlier stays
// hidden when its size is updated.
void TPhotoIndex::Put(const std::vector<TIndexedPhoto>& photos) {
    TTransaction t(Db_->Handle);
    TStatement put(Db_->Handle,
                   std::string("INSERT INTO photo(") + Columns +
                       ") VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9) ON CONFLICT(path) DO UPDATE SET "
                       "size=excluded.size, modified=excluded.modified, taken=excluded.taken, "
                       "width=excluded.width, height=excluded.height, "
                       "orientation=excluded.orientation");
    for (const TIndexedPhoto& p : photos) {
        put.Bind(1, p.Path).Bind(2, p.Size).Bind(3, p.Modified).Bind(4, p.Taken);
        put.Bind(5, std::int64_t{p.Width}).Bind(6, std::int64_t{p.Height});
        put.Bind(7, std::int64_t{p.Orientation}).Bind(8, std::int64_t{p.Hidden});
        put.Bind(9, p.LastShown).Step();
        // SQLite refuses to bind to a statement that has been stepped and not reset, so this must
        // come before the next photo.
        put.Reset();
    }
    t.Commit();
}

void TPhotoIndex::Remove(const std::vector<std::string>& paths) {
    TTransaction t(Db_->Handle);
    TStatement remove(Db_->Handle, "DELETE FROM photo WHERE path=?1");
    for (const std::string& path : paths) {
        // A path without a row deletes nothing and is no error.
        remove.Bind(1, path).Step();
        remove.Reset();
    }
    t.Commit();
}

std::optional<TIndexedPhoto> TPhotoIndex::Find(const std::string& path) const {
    TStatement find(Db_->Handle, std::string("SELECT ") + Columns + " FROM photo WHERE path=?1");
    if (!find.Bind(1, path).Step())
        return std::nullopt;
    return find.Photo();
}

std::vector<TIndexedPhoto> TPhotoIndex::All() const {
    // The column has SQLite's default collation, so the order is by bytes: "Z.jpg" comes before
    // "a.jpg".
    TStatement all(Db_->Handle, std::string("SELECT ") + Columns + " FROM photo ORDER BY path");
    std::vector<TIndexedPhoto> photos;
    while (all.Step())
        photos.push_back(all.Photo());
    return photos;
}

// True where there is no row or either number differs. The order of the tests matters: Int may be
// read only after Step has found a row.
bool TPhotoIndex::Stale(const std::string& path, std::int64_t size, std::int64_t modified) const {
    TStatement stamp(Db_->Handle, "SELECT size, modified FROM photo WHERE path=?1");
    return !stamp.Bind(1, path).Step() || stamp.Int(0) != size || stamp.Int(1) != modified;
}

// A path not indexed yet gets a row, so the mark is kept. Its size and modified of -1 make Stale
// answer true for a file of 2048 bytes until Put stores the real values, which leaves hidden as
// set here.
void TPhotoIndex::SetHidden(const std::string& path, bool hidden) {
    TStatement set(Db_->Handle, "INSERT INTO photo(path, size, modified, hidden) VALUES(?1, -1, "
                                "-1, ?2) ON CONFLICT(path) DO UPDATE SET hidden=excluded.hidden");
    set.Bind(1, path).Bind(2, std::int64_t{hidden}).Step();
}

// Unlike SetHidden, this adds no row: for a path not indexed the time is dropped without an error.
void TPhotoIndex::SetLastShown(const std::string& path, std::int64_t when) {
    TStatement set(Db_->Handle, "UPDATE photo SET last_shown=?2 WHERE path=?1");
    set.Bind(1, path).Bind(2, when).Step();
}
