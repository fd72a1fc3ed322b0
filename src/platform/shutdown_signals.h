#pragma once

#include <QObject>

namespace vornel {

// Turns SIGTERM and SIGINT into a Qt signal on the GUI thread (through a
// self-pipe), so the orderly shutdown runs instead of an abrupt exit.
// Create once on the GUI thread after the application object.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

Q_SIGNALS:
    void shutdownRequested();
};

} // namespace vornel
