#pragma once
// One running copy per settings store: a second start asks the first to show its viewer and
// ends, so two copies never overwrite each other's settings.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the settings store (its location).
    explicit TSingleInstance(const QString& key, QObject* parent = nullptr);

    // True when this is the only copy; it then listens for later starts. When another copy
    // runs, asks it to show its viewer and returns false.
    bool Claim();

signals:
    void ShowRequested();

private:
    void Accept();

    QString Name_;
    std::unique_ptr<QLockFile> Lock_;
    QLocalServer Server_;
};
