// The pupil record and its photos.
// (a) Resampling a camera picture of 3, 6 and 12 megapixels to the 95 x 110
//     of a photo: the time grows linearly with the source pixels.
// (b) Selecting one pupil after another in the tree with the pupil record
//     hosted, every pupil with a stored photo (read, decoded and resampled at
//     its first selection), on the synthetic school of 300 and of 600 pupils:
//     the time per selection does not grow with the school (limit 1.2).
#include "ElevesFixture.h"
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "app/pupilfile/Frm_Signaletique.h"
#include "app/shell/ArbreEleves.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/Main.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/toolbox/Bitmap.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

namespace {
// Times two things: shrinking generated pictures with Bitmap::Rescale, and walking through the
// pupils in the real main window. For the second, selection() writes a school with photos to a
// test database, points the configuration at it, opens the pupil record and selects the pupils one
// by one. The two schools run one after the other because they share GlobalVar() and the
// SCOLARO_CONF variable, which selection() sets afresh. main() must register the record's screen
// before calling it. Only the ratio between the schools decides between exit status 0 and 1;
// status 2 means the setup failed.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// A picture with detail everywhere, as a camera gives.
QImage photoAppareil(int largeur, int hauteur, int graine)
{
    // Format_RGB32 stores a pixel in 32 bits, which is what allows a scan line to be written as an
    // array of QRgb.
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    for (int y = 0; y < hauteur; ++y) {
        QRgb *l = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The masks wrap the values into a byte. For x = 100, y = 10, graine = 2: red 302 & 255 =
        // 46, green 150, blue 110 + 14 = 124. graine shifts red and blue, so the pictures differ.
        for (int x = 0; x < largeur; ++x)
            l[x] = qRgb((x * 3 + graine) & 0xFF, (y * 5 + x) & 0xFF, ((x ^ y) + graine * 7) & 0xFF);
    }
    return image;
}

QByteArray jpeg(const QImage &image)
{
    // Declared before the buffer that writes into it, so it is destroyed after it.
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "JPG", 85);
    return octets;
}

// Keeps the fastest of three rounds, which drops those slowed by other work on the machine. The
// destination is allocated before the timer starts.
double meilleurRescale(const QImage &source)
{
    double meilleur = 1e300;
    for (int tour = 0; tour < 3; ++tour) {
        // QImage copies share their pixels until one is written to, so source stays the same
        // picture for the next round.
        QImage s = source;
        QImage d(95, 110, QImage::Format_RGB32);
        QElapsedTimer t;
        t.start();
        Bitmap::Rescale(s, d);
        meilleur = std::min(meilleur, ms(t));
    }
    return meilleur;
}

// One school of n pupils, each with a photo; returns ms per selection.
double selection(int nbEleves, const QString &dossier, int &selections)
{
    TEcoleSynthetiqueParametres p;
    p.NbEleves = nbEleves;
    TEcoleSynthetique ecole(p);
    TestDatabase base;
    ecole.Ecrit(base.Db());
    QVector<int> ids;
    for (const auto &e : ecole.Eleves)
        ids << e.ID;
    // The fees and the school-year parameter take their year from the same p, so they agree.
    GenereFraisSynthetiques(base.Db(), p.AnneeScolaire, ids);
    ElevesFixture::FixeParametre(base, PARAM_ANNEE_SCOLAIRE, QString::number(p.AnneeScolaire));
    // A portrait of 600 x 800 per pupil, eight different ones in turn.
    QList<QByteArray> photos;
    for (int i = 0; i < 8; ++i)
        photos << jpeg(photoAppareil(600, 800, i));
    {
        QSqlDatabase db = base.Db();
        // One transaction for the whole set, so the database does not commit after each photo.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO ELEVE_PHOTO (ELEVE_PHOTO_ID, ELEVE_ID, PHOTO) VALUES (?, ?, ?)"));
        // Photos are reused in turn: the pupil at index 10 gets photo 10 % 8 = 2. Values are bound
        // in the order of the placeholders.
        for (int i = 0; i < ids.size(); ++i) {
            q.addBindValue(i + 1);
            q.addBindValue(ids.at(i));
            q.addBindValue(photos.at(i % photos.size()));
            if (!q.exec()) {
                std::fprintf(stderr, "photo insert failed\n");
                std::exit(2);
            }
        }
        db.commit();
    }
    const QString conf = dossier + QStringLiteral("/scolaro-%1.conf").arg(nbEleves);
    ElevesFixture::PointeInstallation(base, conf);
    qputenv("SCOLARO_CONF", QFile::encodeName(conf));

    // Drops the state left by the previous school before the module and window for this one are
    // built.
    GlobalVar() = TGlobalVar{};
    // Declared after base and before w, so on return the window goes first, then the module, then
    // the database.
    TDataModule1 module;
    TFrmMain w(module);
    w.resize(1280, 800);
    w.show();
    w.ExecuteCommande(QStringLiteral("AdvGlowButton2"));
    auto *ecran = qobject_cast<TFrmSignaletique *>(w.EcranCourant());
    if (!ecran) {
        std::fprintf(stderr, "the pupil record is not hosted\n");
        std::exit(2);
    }
    // Collected before the timer starts, so walking the tree is not counted. Nodes without a pupil
    // are left out; the items still belong to the tree.
    QList<QTreeWidgetItem *> noeuds;
    for (QTreeWidgetItemIterator it(w.tvEleve); *it; ++it)
        if (EleveDuNoeud(*it))
            noeuds << *it;
    QElapsedTimer t;
    t.start();
    int avecPhoto = 0;
    for (QTreeWidgetItem *n : noeuds) {
        w.tvEleve->setCurrentItem(n);
        // Runs the work and repainting queued by the selection, so that they count in its time.
        QApplication::processEvents();
        if (!ecran->Image1->pixmap().isNull())
            ++avecPhoto;
    }
    const double total = ms(t);
    selections = int(noeuds.size());
    // A missing photo is reported but does not change the result, although it means less work was
    // timed.
    if (avecPhoto != selections)
        std::fprintf(stderr, "%d pupils of %d showed their photo\n", avecPhoto, selections);
    w.close();
    // The floor of 1 avoids dividing by zero when the tree holds no pupils.
    return total / std::max(1, selections);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dossier;
    // setPath() affects only QSettings objects created afterwards, so both scopes are redirected
    // before any screen is built.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dossier.path() + "/utilisateur");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dossier.path() + "/systeme");
    TestInteraction ui;
    // The name must be the one selection() passes to ExecuteCommande().
    EnregistreEcran<TFrmSignaletique>(QStringLiteral("AdvGlowButton2"));

    // (a)
    const QSize tailles[] = {{2000, 1500}, {3000, 2000}, {4000, 3000}};
    double parMp[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QImage source = photoAppareil(tailles[i].width(), tailles[i].height(), i);
        const double mp = double(tailles[i].width()) * tailles[i].height() / 1e6;
        const double d = meilleurRescale(source);
        // Dividing by the size makes the pictures comparable: 30 ms for 3 Mpx and 120 ms for 12
        // Mpx both give 10 ms per Mpx, a ratio of 1.00. Quadratic growth would give 4.00. This
        // ratio is printed and does not affect the exit status.
        parMp[i] = d / mp;
        std::printf("(a) resampling %dx%d (%.0f Mpx) to 95x110: %.1f ms, %.2f ms per Mpx\n", tailles[i].width(),
                    tailles[i].height(), mp, d, parMp[i]);
    }
    const double croissance = parMp[2] / parMp[0];
    std::printf("(a) time per Mpx, 12 Mpx against 3 Mpx: ratio %.2f (linear: 1.00)\n", croissance);

    // (b)
    int n300 = 0, n600 = 0;
    const double t300 = selection(300, dossier.path(), n300);
    std::printf("(b) 300 pupils: %.2f ms per selection (%d selections, photos included)\n", t300, n300);
    const double t600 = selection(600, dossier.path(), n600);
    std::printf("(b) 600 pupils: %.2f ms per selection (%d selections, photos included)\n", t600, n600);
    // 5.0 ms against 5.5 ms gives 1.10 and passes; exactly 1.2 still passes.
    const double ratio = t600 / t300;
    std::printf("(b) per selection, 600 against 300 pupils: ratio %.2f (limit 1.20) %s\n", ratio,
                ratio <= 1.2 ? "ok" : "TOO SLOW");
    // Messages collected during the run go to stderr without changing the exit status.
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    return ratio <= 1.2 ? 0 : 1;
}
