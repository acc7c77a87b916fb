#include "core/platform/SignauxArret.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_tube[2] = {-1, -1};
std::atomic<int> g_demandes{0};

// Only what a signal handler may do: count, and write one byte.
void recoit(int numero)
{
    if (g_demandes.fetch_add(1) > 0) {
        // The clean stop did not end the program: the default action does.
        struct sigaction defaut = {};
        defaut.sa_handler = SIG_DFL;
        sigaction(numero, &defaut, nullptr);
        raise(numero);
        return;
    }
    const unsigned char octet = static_cast<unsigned char>(numero);
    [[maybe_unused]] const ssize_t n = write(g_tube[1], &octet, 1);
}

void installe(void (*action)(int))
{
    struct sigaction a = {};
    a.sa_handler = action;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &a, nullptr);
    sigaction(SIGINT, &a, nullptr);
}
} // namespace

TSignauxArret::TSignauxArret(QObject *parent) : QObject(parent)
{
    if (g_tube[0] < 0) {
        if (pipe2(g_tube, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
    }
    g_demandes = 0;
    m_notification = new QSocketNotifier(g_tube[0], QSocketNotifier::Read, this);
    connect(m_notification, &QSocketNotifier::activated, this, &TSignauxArret::lit);
    installe(recoit);
}

TSignauxArret::~TSignauxArret() { installe(SIG_DFL); }

void TSignauxArret::lit()
{
    unsigned char octet = 0;
    while (read(g_tube[0], &octet, 1) == 1)
        emit ArretDemande(octet);
}
