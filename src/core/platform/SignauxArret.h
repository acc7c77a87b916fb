#pragma once
// The system's requests to stop the program (SIGTERM at a logout or from
// kill, SIGINT from a terminal), delivered as a Qt signal on the thread of the
// event loop, so that the program closes as when the user closes it.
//
// Installed before the first connection: Firebird's client library installs
// its own handlers at its first connection and, finding ours, calls them in
// turn instead of shutting its connections down behind the program's back.
// A second request while the first is under way ends the program at once.
#include <QObject>

class QSocketNotifier;

class TSignauxArret : public QObject
{
    Q_OBJECT
public:
    explicit TSignauxArret(QObject *parent = nullptr);
    // Gives both signals back their default action.
    ~TSignauxArret() override;

signals:
    void ArretDemande(int numero);

private:
    void lit();
    QSocketNotifier *m_notification = nullptr;
};
