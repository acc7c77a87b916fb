/*
 * Turns SIGTERM and SIGINT into the Qt signal ArretDemande by reading them from a signalfd watched
 * by a QSocketNotifier. The signals must stay blocked for this, or they would take their usual
 * action instead of waiting for the descriptor. Both signals share one count, so SIGTERM followed
 * by SIGINT is already a second request.
 */
#include "core/platform/SignauxArret.h"

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {
sigset_t signauxArret()
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGINT);
    return s;
}
} // namespace

void TSignauxArret::BloqueSignaux()
{
    const sigset_t s = signauxArret();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

TSignauxArret::TSignauxArret(QObject *parent) : QObject(parent)
{
    BloqueSignaux();
    const sigset_t s = signauxArret();
    m_descripteur = signalfd(-1, &s, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_descripteur < 0)
        return;
    m_notification = new QSocketNotifier(m_descripteur, QSocketNotifier::Read, this);
    connect(m_notification, &QSocketNotifier::activated, this, &TSignauxArret::lit);
}

TSignauxArret::~TSignauxArret()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    delete m_notification;
    if (m_descripteur >= 0)
        close(m_descripteur);
    // The default action is set first, because a signal still pending is delivered as soon as it
    // is unblocked.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    const sigset_t s = signauxArret();
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
}

void TSignauxArret::lit()
{
    signalfd_siginfo info;
    // The descriptor does not block, so read fails once nothing is pending and the loop ends.
    while (read(m_descripteur, &info, sizeof info) == ssize_t(sizeof info)) {
        const int numero = int(info.ssi_signo);
        if (++m_demandes > 1) {
            // The clean stop did not end the program: the default action does.
            std::signal(numero, SIG_DFL);
            // While still blocked, the raised signal would only stay pending.
            const sigset_t s = signauxArret();
            pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
            raise(numero);
            return;
        }
        emit ArretDemande(numero);
    }
}
