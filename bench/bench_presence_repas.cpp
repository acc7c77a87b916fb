// The tablet meal screen on tablet files of a school of 600 pupils (and 300,
// to check what grows with the school), 30 to a class, each with a 95 x 110
// photo: (a) showing the screen (files read, offline pupils built, grade
// buttons); (b) choosing a class of 30 (tiles built with their photos);
// (c) one tap with an attendance file holding a month of the school's meals
// (and half a month, to check that it grows linearly with the lines).
// Each figure is the best of several rounds; the three set-ups are measured
// in turn, round after round (each round in a fresh installation, two runs),
// so that a slow spell of the shared machine falls on all of them alike.
#include "InstallationEssai.h"

#include "app/canteen/CadrePhoto.h"
#include "app/canteen/Frm_PresenceRepas.h"
#include "core/model/FichiersTablette.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/RepasTablette.h"
#include "core/platform/Horloge.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <memory>

namespace {
constexpr int kRuns = 7;
const QDate kJour(2025, 10, 31);

void ecrit(const QString &f, const QByteArray &octets)
{
    QFile fichier(f);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size())
        qFatal("cannot write %s", qPrintable(f));
}

QString matricule(int id) { return QStringLiteral("2015-%1").arg(id, 5, 10, QLatin1Char('0')); }

void fichiers(const QString &dossier, int eleves)
{
    QList<QVariantList> e, c, p;
    for (int id = 1; id <= eleves; ++id) {
        const int classe = (id - 1) / 30;
        e << QVariantList{id, matricule(id), QStringLiteral("Nom%1").arg(id), QStringLiteral("Prénom%1").arg(id)};
        c << QVariantList{id, QStringLiteral("P%1").arg(1 + classe / 4), QString(QChar(u'A' + classe % 4))};
        QImage img(95, 110, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((id * 37) % 360, 120, 200));
        p << QVariantList{id, PhotoEnBitmap(img)};
    }
    ecrit(QDir(dossier).filePath(FICHIER_TABLETTE_ELEVES), EcritTableTablette(ChampsElevesTablette(), e));
    ecrit(QDir(dossier).filePath(FICHIER_TABLETTE_CLASSES), EcritTableTablette(ChampsClassesTablette(), c));
    ecrit(QDir(dossier).filePath(FICHIER_TABLETTE_PHOTOS), EcritTableTablette(ChampsPhotosTablette(), p));
}

// A meal line per pupil and school day of the days before kJour.
void repas(const QString &dossier, int eleves, int jours)
{
    QStringList lignes;
    QDate d = kJour.addDays(-1);
    for (int n = 0; n < jours; d = d.addDays(-1)) {
        if (d.dayOfWeek() >= 6)
            continue;
        ++n;
        for (int id = 1; id <= eleves; ++id)
            lignes << LigneRepasTablette(matricule(id).remove(u'-'), d);
    }
    EcritFichierRepasTablette(QDir(dossier).filePath(QStringLiteral("presences.txt")), lignes);
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

struct TMesure
{
    double Affichage = 1e18, Classe = 1e18, Tap = 1e18;
    qsizetype Lignes = 0;
};

// Two runs in a fresh installation, kept into m when better.
void mesure(TMesure &m, int eleves, int jours)
{
    TInstallationEssai installation;
    const QString dossier = installation.Dossier() + QStringLiteral("/Presences");
    QDir().mkpath(dossier);
    installation.Configure({{QStringLiteral("Presences/Dossier"), dossier}});
    fichiers(dossier, eleves);
    repas(dossier, eleves, jours);
    GlobalVar().HorsLigne = true;
    for (int r = 0; r < 2; ++r) {
        QElapsedTimer t;
        t.start();
        auto f = std::make_unique<TFrmPresenceRepas>();
        f->resize(1280, 800);
        f->show();
        m.Affichage = std::min(m.Affichage, ms(t));
        m.Lignes = f->Lignes().size();
        t.restart();
        f->BoutonClasseClick(QStringLiteral("P2 C"));
        m.Classe = std::min(m.Classe, ms(t));
        if (f->Cadres().size() != 30)
            qFatal("class of %d tiles", int(f->Cadres().size()));
        // Two taps give the file back as it was: the next run sees the same lines.
        t.restart();
        f->CadreMouseDown(f->Cadres().at(0));
        m.Tap = std::min(m.Tap, ms(t));
        f->CadreMouseDown(f->Cadres().at(0));
    }
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every window that it ignores size hints.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        if (!m.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    QApplication app(argc, argv);
    Horloge::Fixe(QDateTime(kJour, QTime(12, 0)));
    TMesure m600, m300, demi;
    for (int tour = 0; tour < kRuns; ++tour) {
        mesure(m600, 600, 21);
        mesure(m300, 300, 21);
        mesure(demi, 600, 11);
    }
    std::printf("tablet meal screen, best of %d rounds of two runs, set-ups in turn\n", kRuns);
    std::printf("showing the screen: 600 pupils %.1f ms, 300 pupils %.1f ms\n", m600.Affichage, m300.Affichage);
    std::printf("choosing a class of 30: 600 pupils %.2f ms, 300 pupils %.2f ms (ratio %.2f)\n", m600.Classe,
                m300.Classe, m600.Classe / m300.Classe);
    std::printf("one tap: %lld lines %.2f ms, %lld lines %.2f ms (ratio %.2f for %.2f times the lines)\n",
                (long long)m600.Lignes, m600.Tap, (long long)demi.Lignes, demi.Tap, m600.Tap / demi.Tap,
                double(m600.Lignes) / double(demi.Lignes));
    return 0;
}
