#pragma once
// One running copy per settings store: a second start asks the first to show its viewer and
// ends, so two copies never overwrite each other's settings. The lock and the socket live in
// the user's own runtime folder, where no other user can create them first.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the settings store (its location); the lock and the socket go into
    // $XDG_RUNTIME_DIR, else into fallbackFolder (made if missing).
    TSingleInstance(const QString& key, const QString& fallbackFolder, QObject* parent = nullptr);

    enum class TClaim { Claimed, OtherRunning, Failed };

    // Claimed when this is the only copy; it then listens for later starts. OtherRunning when
    // another copy runs: asks it to show its viewer. Failed when the lock cannot be made at
    // all (a folder that cannot be written, say): Failure() then says why.
    TClaim Claim();

    // The message for a failed claim, naming the lock file and the reason.
    QString Failure() const;

signals:
    void ShowRequested();

private:
    void Accept();

    QString Name_;
    QString LockPath_;
    std::unique_ptr<QLockFile> Lock_;
    QLocalServer Server_;
};
