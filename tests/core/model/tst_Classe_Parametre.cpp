/*
 * Checks how TParametres reads, changes and saves numbered settings, and how the FTP password
 * among them is encrypted with a key kept in the configuration file that SCOLARO_CONF points to. A
 * list reads its settings when constructed, so tests insert rows first and open another list, or
 * query the table, to see what was saved. The database holds the encrypted text and the file holds
 * the key, so a password reads back only while the two match. TestInteraction collects the
 * messages, which tell an unusable password from an absent one.
 */
#include "TestDatabase.h"

#include "core/model/Classe_Parametre.h"
#include "core/platform/ConfigInstallation.h"
#include "core/platform/Secret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The accented letters make the round trip check the text encoding as well.
const QString kMotDePasse = QStringLiteral("Pr1ntemps-été");
// Section and name of the encryption key in the configuration file.
const QString kCle = QStringLiteral("Secrets/Cle");

// Reads the table directly, past any list. TRIM removes the padding of the fixed-width column but
// also leading blanks, so this cannot check those.
QString valeurStockee(TestDatabase &db, int numero)
{
    return db.Scalar(QStringLiteral("SELECT TRIM(VALEUR) FROM PARAMETRE WHERE PARAMETRE_ID = ?"), {numero})
        .toString();
}
} // namespace

class TestClasseParametre : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object and removes its files when destroyed.
    QTemporaryDir m_dossier;

    // Leaves SCOLARO_CONF naming a file that does not exist. Any key from before is lost with the
    // file, and text encrypted under it can no longer be read.
    void configurationVide()
    {
        const QString chemin = m_dossier.filePath(QStringLiteral("scolaro.conf"));
        QFile::remove(chemin);
        qputenv("SCOLARO_CONF", QFile::encodeName(chemin));
    }

private slots:
    // Qt Test runs this before each test function and each of its data rows, so no key carries
    // over, and a test that points the variable elsewhere need not restore it.
    void init() { configurationVide(); }

    void readWriteAndAbsent()
    {
        TestDatabase db;
        TestInteraction ui;
        // Taken before any change, to compare after the save.
        const int compteur =
            db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'PARAMETRE'")).toInt();
        {
            TParametres p(db.Db());
            QCOMPARE(p.DonneValeur(PARAM_CODE_BARRE), QStringLiteral("1"));
            QCOMPARE(p.DonneValeur(PARAM_ECOLE_NOM), QString());
            // An absent setting reads as an empty string; only this lookup tells it from one
            // stored empty.
            QVERIFY(!p.TrouveParametre(PARAM_ECOLE_NOM));
            const int avant = p.Count();
            // Set twice before saving: one record, the last value; trailing blanks dropped.
            p.FixeValeur(PARAM_ECOLE_NOM, QStringLiteral("Ecole"));
            p.FixeValeur(PARAM_ECOLE_NOM, QStringLiteral("École Saint-Joseph  "));
            p.FixeValeur(PARAM_CODE_BARRE, QStringLiteral("2"));
            // Three values were set but only the school name is a new record: the bar code setting
            // was already in the database.
            QCOMPARE(p.Count(), avant + 1);
            QCOMPARE(p.DonneValeur(PARAM_ECOLE_NOM), QStringLiteral("École Saint-Joseph"));
            QCOMPARE(p.TrouveParametre(PARAM_ECOLE_NOM)->State, quint8(STATE_NEW));
            QCOMPARE(p.TrouveParametre(PARAM_CODE_BARRE)->State, quint8(STATE_MODIFIED));
            QVERIFY(p.Save());
        }
        QCOMPARE(valeurStockee(db, PARAM_ECOLE_NOM), QStringLiteral("École Saint-Joseph"));
        // The key is the setting number: no counter is taken.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'PARAMETRE'")).toInt(),
                 compteur);
        TParametres relu(db.Db());
        QCOMPARE(relu.DonneValeur(PARAM_ECOLE_NOM), QStringLiteral("École Saint-Joseph"));
        QCOMPARE(relu.DonneValeur(PARAM_CODE_BARRE), QStringLiteral("2"));
        // Both accessors follow the same list order.
        QCOMPARE(relu.DonneParametre(0)->ID, relu.Item(0)->ID);
        QVERIFY(ui.Messages.isEmpty());
    }

    // A setting first written by another workstation after this one loaded:
    // the save writes the value over that row instead of failing on its key
    // at every later save (and stopping the settings behind it).
    void settingCreatedElsewhereSinceTheLoad()
    {
        TestDatabase db;
        TestInteraction ui;
        // Must be loaded before the other list saves: it then has no record of the setting and
        // will hold it as new, which is what makes the two keys collide.
        TParametres ici(db.Db());
        {
            TParametres ailleurs(db.Db());
            ailleurs.FixeValeur(PARAM_HORODATAGE_PHOTOS, QStringLiteral("45000,5"));
            QVERIFY(ailleurs.Save());
        }
        ici.FixeValeur(PARAM_HORODATAGE_PHOTOS, QStringLiteral("45001,25"));
        // Set after the colliding one, to show that the collision does not keep it from being
        // saved.
        ici.FixeValeur(PARAM_ECOLE_NOM, QStringLiteral("Ecole"));
        QVERIFY(ici.Save());
        QCOMPARE(valeurStockee(db, PARAM_HORODATAGE_PHOTOS), QStringLiteral("45001,25"));
        QCOMPARE(valeurStockee(db, PARAM_ECOLE_NOM), QStringLiteral("Ecole"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM PARAMETRE WHERE PARAMETRE_ID = ?"),
                           {int(PARAM_HORODATAGE_PHOTOS)})
                     .toInt(),
                 1);
        // The record counts as saved, so it is no longer pending as new.
        QCOMPARE(ici.TrouveParametre(PARAM_HORODATAGE_PHOTOS)->State, quint8(STATE_UNCHANGED));
        QVERIFY(ui.Messages.isEmpty());
    }

    // The column is fixed-width: values come back padded and must read as
    // stored. Only trailing blanks go, whether read or set.
    void valuesReadWithoutTrailingBlanks_data()
    {
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QString>("lu");
        QTest::newRow("blancs") << "  Rue de la Gare 12   " << "  Rue de la Gare 12";
        QTest::newRow("tabulation gardée") << "Rue\t" << "Rue\t";
        QTest::newRow("saut de ligne gardé") << "Rue de la Gare 12\n1000 Bruxelles\n"
                                             << "Rue de la Gare 12\n1000 Bruxelles\n";
        // Trimming stops at the line break: the three blanks go, the break stays.
        QTest::newRow("blancs après un saut de ligne") << "Ligne\n   " << "Ligne\n";
        // A no-break space is not a blank here.
        QTest::newRow("insécable gardé") << QString::fromUtf8("Rue\u00a0") << QString::fromUtf8("Rue\u00a0");
    }
    void valuesReadWithoutTrailingBlanks()
    {
        QFETCH(QString, stocke);
        QFETCH(QString, lu);
        TestDatabase db;
        // The row numbered 2 is PARAM_ECOLE_ADRESSE. It covers reading from the database, and the
        // school name below covers setting the same text in memory.
        db.Exec(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (2, ?)"), {stocke});
        TParametres p(db.Db());
        QCOMPARE(p.DonneValeur(PARAM_ECOLE_ADRESSE), lu);
        p.FixeValeur(PARAM_ECOLE_NOM, stocke);
        QCOMPARE(p.DonneValeur(PARAM_ECOLE_NOM), lu);
    }

    // A flag is on only when its text is "1" once trailing blanks are gone; other text, empty text
    // and a missing row are all off.
    void flags_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("actif");
        QTest::newRow("1") << true << "1" << true;
        QTest::newRow("1 with trailing blanks") << true << "1   " << true;
        QTest::newRow("0") << true << "0" << false;
        QTest::newRow("empty") << true << "" << false;
        QTest::newRow("other text") << true << "2" << false;
        QTest::newRow("absent") << false << "" << false;
    }

    void flags()
    {
        QFETCH(bool, present);
        QFETCH(QString, texte);
        QFETCH(bool, actif);
        TestDatabase db;
        if (present)
            db.Exec(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?)"),
                    {int(PARAM_MODE_PROVISION), texte});
        TParametres p(db.Db());
        QCOMPARE(p.DonneDrapeau(PARAM_MODE_PROVISION), actif);
        // Flipping the flag covers both ways of writing it: an absent row is created as "1", and a
        // flag that was on is rewritten as "0" rather than deleted.
        p.FixeDrapeau(PARAM_MODE_PROVISION, !actif);
        QVERIFY(p.Save());
        QCOMPARE(valeurStockee(db, PARAM_MODE_PROVISION), actif ? QStringLiteral("0") : QStringLiteral("1"));
        // A temporary list reads the flag back from the database.
        QCOMPARE(TParametres(db.Db()).DonneDrapeau(PARAM_MODE_PROVISION), !actif);
    }

    void protectedPasswordRoundTrip()
    {
        TestDatabase db;
        TestInteraction ui;
        {
            TParametres p(db.Db());
            QVERIFY(p.FixeValeurProtegee(PARAM_FTP_MOT_DE_PASSE, kMotDePasse));
            // DonneValeur gives the encrypted text as held; DonneValeurProtegee gives the
            // password.
            const QString premier = p.DonneValeur(PARAM_FTP_MOT_DE_PASSE);
            QVERIFY(p.FixeValeurProtegee(PARAM_FTP_MOT_DE_PASSE, kMotDePasse));
            // A fresh nonce each time: the same password never gives the same text.
            QVERIFY(p.DonneValeur(PARAM_FTP_MOT_DE_PASSE) != premier);
            QVERIFY(p.Save());
        }
        const QString stocke = valeurStockee(db, PARAM_FTP_MOT_DE_PASSE);
        // The mark tells an encrypted value from a password stored as typed.
        QVERIFY(stocke.startsWith(QStringLiteral("sodium:")));
        QVERIFY(!stocke.contains(kMotDePasse));
        // The file was absent at the start, so the first encryption made the key and wrote it
        // there.
        QVERIFY(!ConfigInstallation::Valeur(kCle).isEmpty());
        TParametres relu(db.Db());
        QCOMPARE(relu.DonneValeurProtegee(PARAM_FTP_MOT_DE_PASSE), kMotDePasse);
        // No password: empty, without a message.
        relu.FixeValeurProtegee(PARAM_FTP_MOT_DE_PASSE, QString());
        // An empty password is kept as empty text, without mark or encryption, so it needs no key
        // to read.
        QCOMPARE(relu.DonneValeur(PARAM_FTP_MOT_DE_PASSE), QString());
        QCOMPARE(relu.DonneValeurProtegee(PARAM_FTP_MOT_DE_PASSE), QString());
        QVERIFY(ui.Messages.isEmpty());
    }

    void passwordStoredAsTypedIsStillUsed()
    {
        TestDatabase db;
        TestInteraction ui;
        // 35 is the number of PARAM_FTP_MOT_DE_PASSE. The value has no mark, so it is taken as the
        // password itself.
        db.Exec(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (35, ?)"), {kMotDePasse});
        TParametres p(db.Db());
        QCOMPARE(p.DonneValeurProtegee(PARAM_FTP_MOT_DE_PASSE), kMotDePasse);
        QVERIFY(ui.Messages.isEmpty());
    }

    void alteredPasswordIsRefused_data()
    {
        // The first four cases damage the stored text and leave the key alone; the last three keep
        // the text and change the key.
        QTest::addColumn<QString>("alteration");
        QTest::newRow("one character changed") << "caractere";
        QTest::newRow("cut short") << "coupe";
        QTest::newRow("not base64") << "illisible";
        QTest::newRow("mark only") << "vide";
        QTest::newRow("key of another installation") << "autre cle";
        QTest::newRow("no key in this installation") << "sans cle";
        QTest::newRow("unusable key") << "cle abimee";
    }

    void alteredPasswordIsRefused()
    {
        QFETCH(QString, alteration);
        TestDatabase db;
        TestInteraction ui;
        QString stocke;
        {
            // This list only produces the encrypted text, and the key as a side effect. It is not
            // saved, so the insert further down finds the row number free.
            TParametres p(db.Db());
            QVERIFY(p.FixeValeurProtegee(PARAM_FTP_MOT_DE_PASSE, kMotDePasse));
            stocke = p.DonneValeur(PARAM_FTP_MOT_DE_PASSE);
        }
        const int debut = int(qstrlen(Secret::Prefixe));
        if (alteration == QLatin1String("caractere")) {
            const int i = debut + 30; // inside the ciphertext
            // Both letters are valid base64, so the text still decodes and only the check made on
            // decryption can refuse it.
            stocke[i] = stocke.at(i) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        } else if (alteration == QLatin1String("coupe")) {
            // Twenty base64 characters after the mark are 15 bytes.
            stocke = stocke.left(debut + 20);
        } else if (alteration == QLatin1String("illisible")) {
            stocke = QStringLiteral("sodium:***");
        } else if (alteration == QLatin1String("vide")) {
            stocke = QStringLiteral("sodium:");
        } else if (alteration == QLatin1String("autre cle")) {
            // A well-formed 32-byte key, but not the one the text was encrypted with.
            QVERIFY(ConfigInstallation::FixeValeur(kCle, QString::fromLatin1(QByteArray(32, '\x2a').toBase64())));
        } else if (alteration == QLatin1String("sans cle")) {
            configurationVide();
        } else if (alteration == QLatin1String("cle abimee")) {
            // Six letters decode to far fewer than 32 bytes.
            QVERIFY(ConfigInstallation::FixeValeur(kCle, QStringLiteral("courte")));
        }
        db.Exec(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (35, ?)"), {stocke});
        TParametres p(db.Db());
        QCOMPARE(p.DonneValeurProtegee(PARAM_FTP_MOT_DE_PASSE), QString());
        // The empty result is the same as for no password, so the single message is what tells the
        // user that one was stored.
        QCOMPARE(ui.Messages.size(), 1);
        QVERIFY2(ui.Messages.first().startsWith(QStringLiteral("Le mot de passe FTP enregistré ne peut pas être utilisé.")),
                 qPrintable(ui.Messages.first()));
        QVERIFY(!ui.Messages.first().contains(kMotDePasse));
        // The stored value is left as it was, for the user to type the password again.
        QCOMPARE(p.DonneValeur(PARAM_FTP_MOT_DE_PASSE), stocke);
    }

    // The configuration file the program makes for the key is its owner's
    // only; one the administrator made keeps the rights it was given.
    void keyFileRights_data()
    {
        QTest::addColumn<bool>("existant");
        // Rights set on the file beforehand, unused when the program creates it.
        QTest::addColumn<int>("avant");
        QTest::addColumn<int>("apres");
        const int proprietaire = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const int lisibleParTous = proprietaire | int(QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QTest::newRow("créé par le programme") << false << 0 << proprietaire;
        QTest::newRow("fait par l'administrateur") << true << lisibleParTous << lisibleParTous;
    }
    void keyFileRights()
    {
        QFETCH(bool, existant);
        QFETCH(int, avant);
        QFETCH(int, apres);
        // The subfolder does not exist for the first data row, so storing the key has to create it
        // too.
        const QString chemin = m_dossier.filePath(QStringLiteral("sous-dossier/scolaro.conf"));
        QFile::remove(chemin);
        if (existant) {
            QVERIFY(QDir().mkpath(QFileInfo(chemin).absolutePath()));
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Content unrelated to the key, checked at the end to show that adding the key keeps
            // the rest of the file.
            f.write("[Base]\nNom=PRESENCES\n");
            f.close();
            // Set explicitly, because the rights of a new file depend on the umask of the process.
            QVERIFY(f.setPermissions(QFileDevice::Permissions(avant)));
        }
        qputenv("SCOLARO_CONF", QFile::encodeName(chemin));
        QString erreur;
        const std::optional<QString> protege = Secret::Protege(kMotDePasse, &erreur);
        QVERIFY2(protege, qPrintable(erreur));
        // Qt also reports what the current user may do, in separate flags; the mask keeps only the
        // owner, group and other rights being compared.
        const QFileDevice::Permissions droits = QFile::permissions(chemin)
                                                & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                   | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                   | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                   | QFileDevice::WriteOther | QFileDevice::ExeOther);
        QCOMPARE(int(droits), apres);
        // Decrypting needs the key just written, so this also shows that the file can be read
        // back.
        QCOMPARE(Secret::Devoile(*protege, &erreur), std::optional<QString>(kMotDePasse));
        QVERIFY(!ConfigInstallation::Valeur(QStringLiteral("Secrets/Cle")).isEmpty());
        if (existant)
            QCOMPARE(ConfigInstallation::NomBase(), QStringLiteral("PRESENCES"));
        QFile::remove(chemin);
    }

    void passwordNotStoredWhenTheKeyCannotBeKept()
    {
        // Directories cannot be created under /proc, not even by root, so writing the key fails
        // whoever runs the test.
        qputenv("SCOLARO_CONF", QByteArrayLiteral("/proc/scolaro-absent/scolaro.conf"));
        TestDatabase db;
        TestInteraction ui;
        // An earlier value, to show that the failed call leaves it in place.
        db.Exec(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (35, 'ancien')"));
        TParametres p(db.Db());
        // Had the text been encrypted under a key that could not be kept, it could not be read
        // again, so the call returns false and changes nothing.
        QVERIFY(!p.FixeValeurProtegee(PARAM_FTP_MOT_DE_PASSE, kMotDePasse));
        QCOMPARE(p.DonneValeur(PARAM_FTP_MOT_DE_PASSE), QStringLiteral("ancien"));
        QCOMPARE(ui.Messages.size(), 1);
        QVERIFY(ui.Messages.first().startsWith(QStringLiteral("Le mot de passe FTP n'a pas été enregistré.")));
        QVERIFY(!ui.Messages.first().contains(kMotDePasse));
    }
};

QTEST_GUILESS_MAIN(TestClasseParametre)
#include "tst_Classe_Parametre.moc"
