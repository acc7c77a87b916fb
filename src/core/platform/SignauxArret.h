#pragma once
// The system's requests to stop the program (SIGTERM at a logout or from
// kill, SIGINT from a terminal), delivered as a Qt signal on the thread of the
// event loop, so that the program closes as when the user closes it.
//
// Both signals are blocked in every thread (BloqueSignaux, called before the
// program starts any thread) and read from a signal descriptor: no handler
// ever runs, so neither Firebird's client library, which installs its own
// handlers at its first connection and shuts the engine down from them, nor
// a thread of Qt's can act on a stop behind the program's back while it closes.
// A second request while the first is under way ends the program at once.
#include <QObject>

class QSocketNotifier;

class TSignauxArret : public QObject
{
    Q_OBJECT
public:
    // Blocks SIGTERM and SIGINT in the calling thread and so in every thread
    // it starts later. Call it first thing in main.
    static void BloqueSignaux();

    explicit TSignauxArret(QObject *parent = nullptr);
    // Gives both signals back to the system: unblocked, default action.
    ~TSignauxArret() override;

signals:
    void ArretDemande(int numero);

private:
    void lit();
    QSocketNotifier *m_notification = nullptr;
    int m_descripteur = -1;
    int m_demandes = 0;
};
