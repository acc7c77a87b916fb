// The tablet files of the synthetic school (600 pupils, and 300 to check
// that the cost grows with the pupils), each pupil with a phone-camera-size
// JPEG photo in the database:
// (a) writing ELEVES, CLASSES and PHOTOS (every photo read, decoded, resized
//     and stored as a bitmap), with the peak memory it adds;
// (b) writing ELEVES and CLASSES only (no photo read);
// (c) reading the files back offline: the register, then every photo.
// Each measure is the best of several runs (argument: how many runs of the
// photo write, default 1); the 600/300 ratios should stay within 20% of 2.
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/FichiersTablette.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Peak resident memory since the last reset, in MB (Linux).
void remetPic()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
// A line of /proc/self/status in MB (VmHWM: the peak, VmRSS: now).
double statutMo(const char *cle)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefixe = QByteArray(cle) + ':';
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(prefixe))
            return l.mid(prefixe.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A 4032 x 3024 photo (12 Mpixels, as a phone camera takes), with enough
// detail that its JPEG is of a real photo's size.
QByteArray photoTelephone()
{
    QImage i(4032, 3024, QImage::Format_RGB32);
    QPainter p(&i);
    QLinearGradient g(0, 0, i.width(), i.height());
    g.setColorAt(0, QColor(200, 170, 140));
    g.setColorAt(1, QColor(40, 60, 110));
    p.fillRect(i.rect(), g);
    QRandomGenerator r(7);
    for (int k = 0; k < 4000; ++k) {
        p.setPen(QColor::fromRgb(r.generate()));
        p.drawEllipse(QPoint(r.bounded(i.width()), r.bounded(i.height())), r.bounded(5, 80), r.bounded(5, 80));
    }
    p.end();
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "jpeg");
    w.setQuality(85);
    w.write(i);
    return jpeg;
}

struct Mesures
{
    double avecPhotos = 0, sansPhotos = 0, lecture = 0, lecturePhotos = 0, pic = 0;
    qint64 octetsPhotos = 0;
};

Mesures mesure(int nbEleves, const QByteArray &jpeg, int essais)
{
    TestDatabase db;
    TEcoleSynthetiqueParametres p;
    p.NbEleves = nbEleves;
    TEcoleSynthetique ecole(p);
    ecole.Ecrit(db.Db());
    {
        QSqlQuery q(db.Db());
        q.prepare(QStringLiteral("INSERT INTO ELEVE_PHOTO (ELEVE_PHOTO_ID, ELEVE_ID, PHOTO) VALUES (?, ?, ?)"));
        int id = 1;
        for (const auto &e : ecole.Eleves) {
            q.addBindValue(id++);
            q.addBindValue(e.ID);
            q.addBindValue(jpeg);
            if (!q.exec())
                std::fprintf(stderr, "photo: %s\n", qPrintable(q.lastError().text()));
        }
    }
    TEleves eleves(p.AnneeScolaire, db.Db());
    QTemporaryDir dossier;
    Mesures m;
    m.avecPhotos = m.sansPhotos = m.lecture = m.lecturePhotos = 1e18;
    // The photos, the heavy part, are written `essais` times; the rest, a few
    // milliseconds, twenty times: each figure is the best run.
    for (int k = 0; k < essais; ++k) {
        const double avant = statutMo("VmRSS");
        remetPic();
        QElapsedTimer t;
        t.start();
        const TResultatExportTablette r = ExporteElevesTablette(eleves, dossier.path(), true);
        m.avecPhotos = std::min(m.avecPhotos, ms(t));
        m.pic = std::max(m.pic, statutMo("VmHWM") - avant);
        if (r.NbPhotos != nbEleves)
            std::fprintf(stderr, "only %d photos of %d\n", r.NbPhotos, nbEleves);
    }
    for (int k = 0; k < 20; ++k) {
        QElapsedTimer t;
        t.start();
        ExporteElevesTablette(eleves, dossier.path(), false);
        m.sansPhotos = std::min(m.sansPhotos, ms(t));
        t.restart();
        std::unique_ptr<TEleves> hors = ChargeElevesTablette(dossier.path(), p.AnneeScolaire);
        m.lecture = std::min(m.lecture, ms(t));
        int vues = 0;
        for (int i = 0; i < hors->Count(); ++i)
            vues += hors->DonneEleve(i)->DonnePhoto().isNull() ? 0 : 1;
        m.lecturePhotos = std::min(m.lecturePhotos, ms(t));
        if (vues != nbEleves)
            std::fprintf(stderr, "only %d photos read back of %d\n", vues, nbEleves);
    }
    m.octetsPhotos = QFileInfo(QDir(dossier.path()).filePath(FICHIER_TABLETTE_PHOTOS)).size();
    return m;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int essais = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const QByteArray jpeg = photoTelephone();
    std::printf("photo: 4032x3024 JPEG of %.1f MB for every pupil\n", double(jpeg.size()) / 1e6);
    const Mesures m300 = mesure(300, jpeg, essais);
    const Mesures m600 = mesure(600, jpeg, essais);
    std::printf("write with photos     600: %8.0f ms  300: %8.0f ms  ratio %.2f  peak memory added %.0f MB  "
                "PHOTOS %.1f MB\n",
                m600.avecPhotos, m300.avecPhotos, m600.avecPhotos / m300.avecPhotos, m600.pic,
                double(m600.octetsPhotos) / 1e6);
    std::printf("write without photos  600: %8.1f ms  300: %8.1f ms  ratio %.2f\n", m600.sansPhotos, m300.sansPhotos,
                m600.sansPhotos / m300.sansPhotos);
    std::printf("read back offline     600: %8.1f ms  300: %8.1f ms  ratio %.2f\n", m600.lecture, m300.lecture,
                m600.lecture / m300.lecture);
    std::printf("read back with photos 600: %8.1f ms  300: %8.1f ms  ratio %.2f\n", m600.lecturePhotos,
                m300.lecturePhotos, m600.lecturePhotos / m300.lecturePhotos);
    return 0;
}
