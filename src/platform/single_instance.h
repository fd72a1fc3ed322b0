#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace vornel {

// The per-user single-instance guard: a lock file plus a local socket, both
// named from the instance lock text and the user id. GUI thread only; lives
// for the whole run.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& lockName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another running instance holds the lock. When it does, asks
    // that instance to raise its window (it may ignore the request).
    bool AnotherInstanceRuns();

    // Takes the lock if it is free (a lock left by a killed instance is
    // taken over) and listens for raise requests; never fails start-up.
    void Claim(std::function<void()> onRaiseRequest);

    // Releases the lock and stops listening.
    void Release();

private:
    QString lockPath_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void()> onRaiseRequest_;
};

} // namespace vornel
