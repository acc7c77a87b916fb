/*
 * Reads, keeps and saves the pupils of a school year, groups them into classes as they load, and
 * handles each pupil's photo and tax-certificate number. A load, from the database or from an
 * in-memory table, passes each new record to chargeEleve, which drops duplicates, copies in the
 * class assignment and lists the pupil in a TClasse; termineChargement then sorts the classes. The
 * assignments must therefore exist before the pupils are loaded. Pupils and classes point back to
 * the register through Owner, which gives them the database, the sites and the offline photos.
 * Photos and certificate numbers are written to the database at once, apart from the register's
 * ordinary save.
 */
#include "core/model/Classe_Eleve.h"

#include "core/model/FichiersTablette.h"
#include "core/platform/FichierTablette.h"
#include "core/platform/MemoryTable.h"
#include "core/toolbox/Bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSqlError>
#include <algorithm>

// ------------------------------------------------------------------ sections

int NiveauDeClasse(const QString &classe)
{
    if (classe.isEmpty())
        return NIVEAU_AUCUN;
    if (classe.startsWith(QLatin1Char('M')))
        return NIVEAU_MATERNEL;
    // This test has to come before the one on "P": "PROFESSEURS" also starts with "P" and would
    // otherwise count as primary.
    if (classe.contains(QLatin1String("PROF")))
        return NIVEAU_PROFESSEUR;
    if (classe.startsWith(QLatin1Char('P')))
        return NIVEAU_PRIMAIRE;
    return NIVEAU_AUCUN;
}

// -------------------------------------------------------------------- photos

namespace {
// The size every displayed photo is brought to by auFormatPhoto. Storing does not use it:
// EnregistrePhoto keeps the picture at the size it was given.
constexpr int kLargeurPhoto = 95;
constexpr int kHauteurPhoto = 110;
// A camera's photo is a few megabytes; anything far beyond is not a portrait.
constexpr qint64 kOctetsMaxPhoto = 15 * 1024 * 1024;
// At four bytes a pixel, 40 million pixels take 160 million bytes, which stays under the reader's
// allocation limit of 256 MB below. A picture that is too large is thus refused with its own
// message, not as a failed decode.
constexpr qint64 kPixelsMaxPhoto = 40'000'000;
constexpr int kAllocationMaxMo = 256;

QString nombreFrancais(double valeur)
{
    // One decimal with a decimal comma: 16,000,000 bytes are 15.258... MB and show as "15,3".
    return QString::number(valeur, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A JPEG whose last scan is not followed by its end marker was cut short; the
// decoder would fill the missing part with grey without any error.
bool jpegComplet(const QByteArray &octets)
{
    if (!octets.startsWith("\xFF\xD8"))
        return false;
    // The last markers are compared because a JPEG may hold several scans, or a thumbnail with an
    // end marker of its own. If the main picture is cut short, the thumbnail's end marker lies
    // before the last scan and does not count. Within compressed data a 0xFF byte is followed by a
    // zero, so neither marker turns up there by chance.
    const qsizetype scan = octets.lastIndexOf(QByteArrayLiteral("\xFF\xDA"));
    const qsizetype fin = octets.lastIndexOf(QByteArrayLiteral("\xFF\xD9"));
    // lastIndexOf gives -1 when a marker is absent: without a scan the first test fails, without
    // an end marker the second does.
    return scan > 0 && fin > scan;
}

// Why decode returned no image. ChargePhotoFichier turns the reason into a message for the user;
// LitPhoto ignores it and shows no photo.
enum class Refus { Aucun, Illisible, PasJpeg, TropDePixels, Incomplet };

// Decodes with a size limit checked on the header before any pixel is
// decoded. formatAttendu empty: any format the reader knows.
QImage decode(const QByteArray &octets, const QByteArray &formatAttendu, Refus *refus, QSize *taille)
{
    *refus = Refus::Aucun;
    QBuffer tampon;
    // The data must be set before the buffer is opened: QBuffer ignores setData while it is open.
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    // The format is recognised from the bytes themselves, so the file's extension plays no part in
    // the decision.
    lecteur.setDecideFormatFromContent(true);
    lecteur.setAllocationLimit(kAllocationMaxMo);
    if (!lecteur.canRead()) {
        *refus = formatAttendu.isEmpty() ? Refus::Illisible : Refus::PasJpeg;
        return {};
    }
    // A picture the reader can decode is still refused when it is of another kind, for example a
    // PNG renamed to .jpg.
    if (!formatAttendu.isEmpty() && lecteur.format() != formatAttendu) {
        *refus = Refus::PasJpeg;
        return {};
    }
    *taille = lecteur.size();
    // The size comes from the header. It is filled in only once the format has been accepted, so a
    // caller may use it for TropDePixels but not after PasJpeg.
    if (!taille->isValid() || taille->isEmpty()) {
        *refus = Refus::Illisible;
        return {};
    }
    // Both sides are widened before multiplying: 50,000 x 50,000 is 2.5 billion, more than an int
    // can hold. The limit itself is accepted: 8000 x 5000 is exactly 40 million and passes.
    if (qint64(taille->width()) * qint64(taille->height()) > kPixelsMaxPhoto) {
        *refus = Refus::TropDePixels;
        return {};
    }
    // Only a caller that asks for JPEG gets this check. Stored photos are decoded with an empty
    // format, so an incomplete one is still shown as far as it can be decoded.
    if (formatAttendu == "jpeg" && !jpegComplet(octets)) {
        *refus = Refus::Incomplet;
        return {};
    }
    QImage image = lecteur.read();
    // The header may be readable while the pixels are not, so the result of the read is tested as
    // well.
    if (image.isNull())
        *refus = formatAttendu.isEmpty() ? Refus::Illisible : Refus::PasJpeg;
    return image;
}

QImage auFormatPhoto(const QImage &source)
{
    // A failed decode arrives here as a null image and leaves as one, so LitPhoto needs no test of
    // its own between the two calls.
    if (source.isNull())
        return {};
    QImage image = source;
    QImage photo(kLargeurPhoto, kHauteurPhoto, QImage::Format_RGB32);
    Bitmap::Rescale(image, photo);
    // Every photo is handed out in one format (the tablet files keep it as it is).
    return photo.format() == QImage::Format_RGB32 ? photo : photo.convertToFormat(QImage::Format_RGB32);
}

TQueryInternal requeteSur(const QSqlDatabase &db)
{
    // An invalid database means that none was given; the query then uses its default connection.
    return db.isValid() ? TQueryInternal(db) : TQueryInternal();
}
} // namespace

TEleve::~TEleve() = default;

QString TEleve::DonneNomPrenom() const { return NOM + QLatin1Char(' ') + PRENOM; }

QString TEleve::DonneLibelleClasse() const { return CLASSE + QLatin1Char(' ') + SOUS_CLASSE; }

QString TEleve::DonneMatriculeSansTiret() const
{
    // remove changes the string in place, so it works on a copy and MATRICULE keeps its dashes:
    // "12-34-5" gives "12345".
    QString code = MATRICULE;
    return code.remove(QLatin1Char('-'));
}

QString TEleve::DonneLibelleImplantation() const
{
    // Implantations() is null offline, and a code may have no site; both cases fall through to the
    // code itself.
    if (Owner && Owner->Implantations())
        if (const TImplantation *s = Owner->Implantations()->TrouveImplantationCodeLibre(CODE_IMPLANTATION))
            return s->LIBELLE_COURT;
    return CODE_IMPLANTATION;
}

// Without an owner the database returned is invalid, which requeteSur turns into a query on the
// default connection. A pupil outside any register can thus still use its photo methods.
QSqlDatabase TEleve::base() const { return Owner ? Owner->Base() : QSqlDatabase(); }

QImage TEleve::ChargePhotoFichier(const QString &fichier)
{
    // Only the file's name appears in the messages, not its whole path.
    const QString nom = QFileInfo(fichier).fileName();
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        throw EPhoto(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(nom));
    // The size is tested before readAll, so that an enormous file is never brought into memory.
    if (f.size() > kOctetsMaxPhoto)
        throw EPhoto(QStringLiteral("Le fichier « %1 » est trop volumineux (%2 Mo) : une photo ne peut "
                                    "dépasser %3 Mo.")
                         .arg(nom, nombreFrancais(double(f.size()) / (1024.0 * 1024.0)),
                              QString::number(kOctetsMaxPhoto / (1024 * 1024))));
    const QByteArray octets = f.readAll();
    Refus refus;
    QSize taille;
    // The image comes back at its full size. Nothing is rescaled here.
    const QImage image = decode(octets, QByteArrayLiteral("jpeg"), &refus, &taille);
    switch (refus) {
    case Refus::Aucun:
        return image;
    case Refus::TropDePixels:
        throw EPhoto(QStringLiteral("L'image du fichier « %1 » est trop grande (%2 x %3 pixels) : une "
                                    "photo ne peut dépasser %4 millions de pixels.")
                         .arg(nom)
                         .arg(taille.width())
                         .arg(taille.height())
                         .arg(kPixelsMaxPhoto / 1'000'000));
    case Refus::Incomplet:
        throw EPhoto(QStringLiteral("Le fichier « %1 » est une image JPEG incomplète ou abîmée.").arg(nom));
    // Both reasons leave the switch for the shared message below it. The switch has no default, so
    // the compiler can warn when a new Refus value is not handled.
    case Refus::Illisible:
    case Refus::PasJpeg:
        break;
    }
    throw EPhoto(QStringLiteral("Le fichier « %1 » n'est pas une image JPEG lisible.").arg(nom));
}

bool TEleve::EnregistrePhotoFichier(const QString &fichier)
{
    // A file that is refused throws before EnregistrePhoto starts, so the stored photo stays as it
    // was.
    return EnregistrePhoto(ChargePhotoFichier(fichier));
}

bool TEleve::EnregistrePhoto(const QImage &image)
{
    if (image.isNull())
        throw EPhoto(QStringLiteral("Il n'y a pas d'image à enregistrer comme photo."));
    // ELEVE_PHOTO refers to the pupil by ELEVE_ID, so a pupil without a key has nothing to attach
    // the photo to.
    if (ID <= 0)
        throw EPhoto(QStringLiteral("L'élève doit être enregistré avant de recevoir une photo."));
    if (Owner && Owner->HorsLigne)
        throw EPhoto(QStringLiteral("La photo ne peut pas être enregistrée hors ligne."));

    QByteArray jpeg;
    {
        // The block closes the writer and its buffer before jpeg is used as a query value. The
        // picture is encoded before any database access, so a failed conversion leaves the rows
        // untouched.
        QBuffer tampon(&jpeg);
        tampon.open(QIODevice::WriteOnly);
        QImageWriter ecrivain(&tampon, QByteArrayLiteral("jpeg"));
        if (!ecrivain.write(image))
            throw EPhoto(QStringLiteral("La photo n'a pas pu être convertie en JPEG : %1")
                             .arg(ecrivain.errorString()));
    }

    const QSqlDatabase db = base();
    // The key of the pupil's photo row; an older row may carry any key, -1 included.
    std::optional<int> cle;
    {
        // The lowest key is taken when a pupil has several photo rows. LitPhoto selects with the
        // same order, so the row updated here is the one shown afterwards.
        TQueryInternal q = requeteSur(db);
        q.setForwardOnly(true);
        q.Execute(QStringLiteral("SELECT FIRST 1 ELEVE_PHOTO_ID FROM ELEVE_PHOTO WHERE ELEVE_ID = ? "
                                 "ORDER BY ELEVE_PHOTO_ID"),
                  {ID});
        if (q.next())
            cle = q.value(0).toInt();
        q.finish();
    }
    TQueryInternal ecriture = requeteSur(db);
    // An existing row is updated in place. If the update touches no row, cle is emptied and the
    // insert below takes over, so the two writes are alternatives and only the fallback runs both.
    if (cle) {
        ecriture.Execute(QStringLiteral("UPDATE ELEVE_PHOTO SET PHOTO = ? WHERE ELEVE_PHOTO_ID = ?"),
                         {jpeg, *cle});
        // Deleted from another workstation in between: the photo goes in anew.
        if (ecriture.numRowsAffected() <= 0)
            cle.reset();
        ecriture.finish();
    }
    if (!cle) {
        const int nouvelle = GetNextCounter(QStringLiteral("ELEVE_PHOTO"));
        // No key: the counter has told the user; a row keyed -1 would be
        // shared by every pupil whose photo failed the same way.
        if (nouvelle <= 0)
            return false;
        ecriture.Execute(QStringLiteral("INSERT INTO ELEVE_PHOTO (ELEVE_PHOTO_ID, ELEVE_ID, PHOTO) "
                                        "VALUES (?, ?, ?)"),
                         {nouvelle, ID, jpeg});
    }
    // The cached photo is dropped, not replaced: the next DonnePhoto reads back what was really
    // stored, at display size. When the method returns false or throws, the cache is left as it
    // was.
    m_photo.reset();
    return true;
}

void TEleve::SupprimePhoto()
{
    TQueryInternal q = requeteSur(base());
    // Deletes every photo row of the pupil, not just the lowest key. Otherwise a second row would
    // come up as the photo at the next read.
    q.Execute(QStringLiteral("DELETE FROM ELEVE_PHOTO WHERE ELEVE_ID = ?"), {ID});
    m_photo.reset();
}

QImage TEleve::DonnePhoto()
{
    // An empty m_photo means not read yet, while a null image inside it means read and found to
    // have none. A pupil without a photo is therefore looked up once, not at each display.
    if (!m_photo)
        m_photo = LitPhoto();
    return *m_photo;
}

QImage TEleve::LitPhoto() const
{
    QImage photo;
    if (Owner && Owner->HorsLigne) {
        // The tablet's bitmaps come from a file anyone could have changed:
        // one that cannot be read within the tablet's limits is an empty frame.
        const QByteArray octets = Owner->DonnePhotoHorsLigne(ID);
        if (!octets.isEmpty())
            photo = auFormatPhoto(PhotoDuBitmap(octets));
    } else if (ID > 0) {
        // A pupil with no key yet gets no query at all and keeps the null image.
        TQueryInternal q = requeteSur(base());
        q.setForwardOnly(true);
        q.Execute(QStringLiteral("SELECT FIRST 1 PHOTO FROM ELEVE_PHOTO WHERE ELEVE_ID = ? "
                                 "ORDER BY ELEVE_PHOTO_ID"),
                  {ID});
        QByteArray octets;
        if (q.next())
            octets = q.value(0).toByteArray();
        q.finish();
        if (!octets.isEmpty()) {
            // A stored photo that cannot be decoded shows as no photo; the
            // user can give a new one.
            Refus refus;
            QSize taille;
            // With no format expected, a stored photo in another format than JPEG is shown too.
            // The reason and the size are required by decode but not used here.
            photo = auFormatPhoto(decode(octets, QByteArray(), &refus, &taille));
        }
    }
    return photo;
}

// --------------------------------------------------------- tax certificate

int TEleve::DonneNumeroAttestation()
{
    // A number below 1 is none (an earlier failed counter may have left -1).
    if (NUM_ATTEST_2015 <= 0 && ID > 0) {
        // The number is drawn before it is known whether it will be kept. If another workstation
        // was first, the drawn number is left unused and the series has a gap.
        const int numero = GetNextCounter(QStringLiteral("VIRTUAL_ATTESTATION_2015"));
        if (numero <= 0)
            return 0;
        // A number is given once: another workstation may have given this
        // pupil one meanwhile, and then that one stays and is the one printed.
        const QString encoreAucun = QStringLiteral("NUM_ATTEST_2015 IS NULL OR NUM_ATTEST_2015 <= 0");
        // A pupil held by the register is written through it; any other goes straight to the
        // table. Either way the field takes the value that ended up stored, not the one drawn.
        if (Owner && Owner->Contains(this)) {
            NUM_ATTEST_2015 = Owner->WriteOnce(this, QStringLiteral("NUM_ATTEST_2015"), numero, encoreAucun).toInt();
        } else {
            TQueryInternal q = requeteSur(base());
            // The parentheses around %1 are essential: AND binds tighter than OR, so without them
            // the second half of the condition would update every pupil whose number is 0 or less.
            q.Execute(QStringLiteral("UPDATE ELEVES SET NUM_ATTEST_2015 = ? WHERE ELEVE_ID = ? AND (%1)").arg(encoreAucun),
                      {numero, ID});
            // Reading back settles the race. Say 812 is drawn while another workstation has just
            // stored 811: the update matches no row and this query returns 811. A pupil whose row
            // has gone gives 0.
            q.Execute(QStringLiteral("SELECT NUM_ATTEST_2015 FROM ELEVES WHERE ELEVE_ID = ?"), {ID});
            NUM_ATTEST_2015 = q.next() ? q.value(0).toInt() : 0;
            q.finish();
        }
    }
    // Covers a pupil not yet stored that carries -1: it skips the block above and still gets 0.
    return NUM_ATTEST_2015 > 0 ? NUM_ATTEST_2015 : 0;
}

// ------------------------------------------------------------------- TClasse

TClasse::TClasse(QString classe, QString sousClasse, QString codeImplantation, TEleves *owner)
    : Owner(owner), CLASSE(std::move(classe)), SOUS_CLASSE(std::move(sousClasse)),
      CODE_IMPLANTATION(std::move(codeImplantation))
{
}

QString TClasse::DonneLibelle() const { return CLASSE + QLatin1Char(' ') + SOUS_CLASSE; }

QString TClasse::DonneLibelleImplantation() const
{
    if (Owner && Owner->Implantations())
        if (const TImplantation *s = Owner->Implantations()->TrouveImplantationCodeLibre(CODE_IMPLANTATION))
            return s->LIBELLE_COURT;
    return CODE_IMPLANTATION;
}

void TClasse::AjouteEleve(TEleve *eleve)
{
    // The set answers whether a pupil is already listed without scanning, while the list keeps the
    // order. Both must always change together.
    if (!eleve || m_presents.contains(eleve))
        return;
    m_presents.insert(eleve);
    m_eleves.append(eleve);
}

void TClasse::RetireEleve(TEleve *eleve)
{
    // The list is searched only if the set held the pupil, so a pupil of another class, or null,
    // does nothing.
    if (m_presents.remove(eleve))
        m_eleves.removeOne(eleve);
}

// ------------------------------------------------------------------- TEleves

namespace {
// The ELEVES columns read, in this order.
const QStringList kColonnes = {
    QStringLiteral("ELEVE_ID"),           QStringLiteral("NOM"),
    QStringLiteral("PRENOM"),             QStringLiteral("MATRICULE"),
    QStringLiteral("DATE_NAISSANCE"),     QStringLiteral("NOM_RESPONSABLE"),
    QStringLiteral("PRENOM_RESPONSABLE"), QStringLiteral("ADRESSE"),
    QStringLiteral("NUMERO"),             QStringLiteral("CODE_POSTAL"),
    QStringLiteral("LOCALITE"),           QStringLiteral("NUM_COMPTE"),
    QStringLiteral("NOM_TITULAIRE_COMPTE"), QStringLiteral("NOM_RESPONSABLE2"),
    QStringLiteral("PRENOM_RESPONSABLE2"), QStringLiteral("ADRESSE2"),
    QStringLiteral("NUMERO2"),            QStringLiteral("CODE_POSTAL2"),
    QStringLiteral("LOCALITE2"),          QStringLiteral("FLG_2E_ENFANT"),
    QStringLiteral("FLG_3E_ENFANT"),      QStringLiteral("FLG_FACTURE_DETAIL"),
    QStringLiteral("FLG_DOMICILIATION"),  QStringLiteral("FLG_PARENT_SEPARE"),
    QStringLiteral("NUM_ATTEST_2015"),    QStringLiteral("FLG_IMPOT_RESPONS2"),
    QStringLiteral("FLG_RADIE"),
};

QString cleClasse(const QString &classe, const QString &sousClasse, const QString &code)
{
    // The separator keeps the parts apart: without it, class "P1" with sub-class "1A" and class
    // "P11" with sub-class "A" would share one key and be merged.
    return classe + QChar(0x1F) + sousClasse + QChar(0x1F) + code;
}
} // namespace

TEleves::TEleves(int anneeScolaire, const QSqlDatabase &db) : AnneeScolaire(anneeScolaire), HorsLigne(false)
{
    // The assignments are created before Create, because loading the pupils goes through
    // chargeEleve, which looks each one up in m_elevesClasses.
    m_elevesClasses = std::make_unique<TElevesClasses>(anneeScolaire, nullptr, db);
    m_implantations = std::make_unique<TImplantations>(db);
    if (db.isValid())
        Create(db);
    else
        Create();
}

TEleves::TEleves(int anneeScolaire, const TMemoryTable *eleves, const TMemoryTable *classes)
    : AnneeScolaire(anneeScolaire), HorsLigne(true)
{
    static const TMemoryTable vide(QStringList{QStringLiteral("ELEVE_ID"), QStringLiteral("CLASSE"),
                                               QStringLiteral("SOUS_CLASSE")});
    m_elevesClasses = std::make_unique<TElevesClasses>(anneeScolaire, classes ? classes : &vide);
    static const TMemoryTable aucun(QStringList{QStringLiteral("ELEVE_ID")});
    CreateFromDataSet(eleves ? eleves : &aucun);
}

TEleves::~TEleves()
{
    // Orders and meal payments refer to pupils; classes hold pupils; all go
    // before the records themselves (freed by the base).
    CommandesEnCache.reset();
    RepasPaiementsEnCache.reset();
    RequeteExtraits.reset();
    // The lists that merely point to classes are emptied before m_classesPossedees, which owns and
    // frees them.
    m_classes.clear();
    m_classesParCle.clear();
    m_classesParTriple.clear();
    m_classesPossedees.clear();
    m_elevesClasses.reset();
    m_implantations.reset();
}

void TEleves::DefineSQL()
{
    // Cleared first, so that defining the SQL again does not add the year a second time to a query
    // with one placeholder.
    SelectParams.clear();
    if (AnneeScolaire != 0) {
        QStringList colonnes;
        for (const QString &c : kColonnes)
            colonnes << QStringLiteral("E.") + c;
        // The join leaves out pupils with no assignment that year. The ORDER BY also decides the
        // order in which classes are first met, by site, class and sub-class, and so the order of
        // ClassesParCle after a load.
        SelectSQL = QStringLiteral("SELECT ") + colonnes.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM ELEVES E JOIN ELEVES_CLASSES C ON C.ELEVE_ID = E.ELEVE_ID "
                                     "WHERE C.ANNEE_SCOLAIRE = ? ORDER BY C.CODE_IMPLANTATION, C.CLASSE, "
                                     "C.SOUS_CLASSE, E.NOM, E.PRENOM");
        SelectParams << AnneeScolaire;
    } else {
        SelectSQL = QStringLiteral("SELECT ") + kColonnes.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM ELEVES ORDER BY NOM, PRENOM");
    }
    KeyField = QStringLiteral("ELEVE_ID");
    CounterName = QStringLiteral("ELEVES");
    TableName = QStringLiteral("ELEVES");
}

TEleve *TEleves::chargeEleve(TEleve *e, QSet<int> &vus)
{
    // One record per pupil even when old data holds two assignments of one
    // pupil in the year (the join then gives the pupil twice).
    if (vus.contains(e->ID)) {
        delete e;
        return nullptr;
    }
    vus.insert(e->ID);
    AppendLoaded(e);
    // The class comes from the assignments, not from the pupil's row. A pupil without one keeps
    // empty fields and joins the class whose three parts are all empty.
    if (const TEleveClasse *a = m_elevesClasses->DonneAffectation(e->ID)) {
        e->CLASSE = a->CLASSE;
        e->SOUS_CLASSE = a->SOUS_CLASSE;
        e->CODE_IMPLANTATION = a->CODE_IMPLANTATION;
    }
    e->Owner = this;
    TClasse *classe = TrouveOuCreeClasse(e->CLASSE, e->SOUS_CLASSE, e->CODE_IMPLANTATION);
    classe->AjouteEleve(e);
    e->Classe = classe;
    return e;
}

void TEleves::termineChargement()
{
    // Two sites may each have a "P1 A", and these compare as equal; the stable sort leaves them in
    // the order they were met. m_classesParCle is not sorted.
    std::stable_sort(m_classes.begin(), m_classes.end(), [](const TClasse *a, const TClasse *b) {
        return a->DonneLibelle().compare(b->DonneLibelle(), Qt::CaseInsensitive) < 0;
    });
}

namespace {
// The columns in the order of kColonnes.
void litEleve(const TRowReader &r, TEleve &e)
{
    // The numbers are positions in kColonnes, from 0 to 26. Adding a name in the middle of that
    // list shifts every later number, so both must change together.
    e.ID = r.Int(0);
    e.NOM = r.Text(1);
    e.PRENOM = r.Text(2);
    e.MATRICULE = r.Text(3);
    e.DATE_NAISSANCE = r.Date(4);
    e.NOM_RESPONSABLE = r.Text(5);
    e.PRENOM_RESPONSABLE = r.Text(6);
    e.ADRESSE = r.Text(7);
    e.NUMERO = r.Text(8);
    e.CODE_POSTAL = r.Int(9);
    e.LOCALITE = r.Text(10);
    e.NUM_COMPTE = r.Text(11);
    e.NOM_TITULAIRE_COMPTE = r.Text(12);
    e.NOM_RESPONSABLE2 = r.Text(13);
    e.PRENOM_RESPONSABLE2 = r.Text(14);
    e.ADRESSE2 = r.Text(15);
    e.NUMERO2 = r.Text(16);
    e.CODE_POSTAL2 = r.Int(17);
    e.LOCALITE2 = r.Text(18);
    e.FLG_2E_ENFANT = r.Flag(19);
    e.FLG_3E_ENFANT = r.Flag(20);
    e.FLG_FACTURE_DETAIL = r.Flag(21);
    e.FLG_DOMICILIATION = r.Flag(22);
    e.FLG_PARENT_SEPARE = r.Flag(23);
    e.NUM_ATTEST_2015 = r.Int(24);
    e.FLG_IMPOT_RESPONS2 = r.Flag(25);
    e.FLG_RADIE = r.Flag(26);
}
} // namespace

void TEleves::LoadFromQuery(QSqlQuery &query)
{
    // One reader serves the whole loop: it refers to the query and follows it from row to row.
    const TRowReader r(query);
    QSet<int> vus;
    while (query.next()) {
        auto *e = new TEleve;
        litEleve(r, *e);
        chargeEleve(e, vus);
    }
    termineChargement();
}

void TEleves::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    // The class fields are not among the columns read, so rereading a record leaves its class as
    // it was.
    litEleve(TRowReader(query), *static_cast<TEleve *>(record));
}

void TEleves::AfterItemReread(TBaseObject *record, bool present)
{
    // The classes list their pupils: a pupil whose row has gone leaves its
    // class, one whose deletion was refused is listed again.
    auto *e = static_cast<TEleve *>(record);
    if (!present) {
        if (e->Classe)
            e->Classe->RetireEleve(e);
        e->Classe = nullptr;
    } else if (!e->Classe) {
        // CLASSE, SOUS_CLASSE and CODE_IMPLANTATION survive when a pupil is taken out of its
        // class, so the same class is found again here. The pupil is added at the end of its list.
        TClasse *classe = TrouveOuCreeClasse(e->CLASSE, e->SOUS_CLASSE, e->CODE_IMPLANTATION);
        classe->AjouteEleve(e);
        e->Classe = classe;
    }
}

void TEleves::LoadFromDataSet()
{
    const TMemoryTable *t = DataSet();
    // Four columns are read; the record's other fields keep their default values. Column positions
    // are looked up once, before the loop.
    const int colId = t->IndexColonne(QStringLiteral("ELEVE_ID"));
    const int colNom = t->IndexColonne(QStringLiteral("NOM"));
    const int colPrenom = t->IndexColonne(QStringLiteral("PRENOM"));
    const int colMatricule = t->IndexColonne(QStringLiteral("MATRICULE"));
    QSet<int> vus;
    for (int i = 0; i < t->NombreLignes(); ++i) {
        auto *e = new TEleve;
        e->ID = t->Valeur(i, colId).toInt();
        e->NOM = t->Valeur(i, colNom).toString();
        e->PRENOM = t->Valeur(i, colPrenom).toString();
        e->MATRICULE = t->Valeur(i, colMatricule).toString();
        chargeEleve(e, vus);
    }
    termineChargement();
}

void TEleves::WriteItem(int index, TRowBuffer &row)
{
    const TEleve *e = Item(index);
    row.SetText(QStringLiteral("NOM"), e->NOM);
    row.SetText(QStringLiteral("PRENOM"), e->PRENOM);
    row.SetText(QStringLiteral("MATRICULE"), e->MATRICULE);
    // These two columns of ELEVES are written but not read back: at the next load the class is
    // again taken from the assignments.
    row.SetText(QStringLiteral("CLASSE"), e->CLASSE);
    row.SetText(QStringLiteral("SOUS_CLASSE"), e->SOUS_CLASSE);
    row.SetDate(QStringLiteral("DATE_NAISSANCE"), e->DATE_NAISSANCE);
    row.SetText(QStringLiteral("NOM_RESPONSABLE"), e->NOM_RESPONSABLE);
    row.SetText(QStringLiteral("PRENOM_RESPONSABLE"), e->PRENOM_RESPONSABLE);
    row.SetText(QStringLiteral("ADRESSE"), e->ADRESSE);
    row.SetText(QStringLiteral("NUMERO"), e->NUMERO);
    row.SetInt(QStringLiteral("CODE_POSTAL"), e->CODE_POSTAL);
    row.SetText(QStringLiteral("LOCALITE"), e->LOCALITE);
    row.SetText(QStringLiteral("NOM_RESPONSABLE2"), e->NOM_RESPONSABLE2);
    row.SetText(QStringLiteral("PRENOM_RESPONSABLE2"), e->PRENOM_RESPONSABLE2);
    row.SetText(QStringLiteral("ADRESSE2"), e->ADRESSE2);
    row.SetText(QStringLiteral("NUMERO2"), e->NUMERO2);
    row.SetInt(QStringLiteral("CODE_POSTAL2"), e->CODE_POSTAL2);
    row.SetText(QStringLiteral("LOCALITE2"), e->LOCALITE2);
    row.SetText(QStringLiteral("NUM_COMPTE"), e->NUM_COMPTE);
    row.SetText(QStringLiteral("NOM_TITULAIRE_COMPTE"), e->NOM_TITULAIRE_COMPTE);
    row.SetFlag(QStringLiteral("FLG_2E_ENFANT"), e->FLG_2E_ENFANT);
    row.SetFlag(QStringLiteral("FLG_3E_ENFANT"), e->FLG_3E_ENFANT);
    row.SetFlag(QStringLiteral("FLG_FACTURE_DETAIL"), e->FLG_FACTURE_DETAIL);
    row.SetFlag(QStringLiteral("FLG_IMPOT_RESPONS2"), e->FLG_IMPOT_RESPONS2);
    row.SetFlag(QStringLiteral("FLG_RADIE"), e->FLG_RADIE);
    row.SetFlag(QStringLiteral("FLG_DOMICILIATION"), e->FLG_DOMICILIATION);
    row.SetFlag(QStringLiteral("FLG_PARENT_SEPARE"), e->FLG_PARENT_SEPARE);
    // NUM_ATTEST_2015 is written only when a certificate number is given.
}

TClasse *TEleves::TrouveOuCreeClasse(const QString &classe, const QString &sousClasse,
                                     const QString &codeImplantation)
{
    // Looks up by the exact triple, so any difference, even in case, makes another class. Classes
    // are held by unique_ptr, so the addresses kept by pupils and by the other lists remain valid
    // as the vector grows.
    const QString cle = cleClasse(classe, sousClasse, codeImplantation);
    if (TClasse *c = m_classesParTriple.value(cle))
        return c;
    m_classesPossedees.push_back(std::make_unique<TClasse>(classe, sousClasse, codeImplantation, this));
    TClasse *c = m_classesPossedees.back().get();
    m_classesParTriple.insert(cle, c);
    m_classes.push_back(c);
    m_classesParCle.push_back(c);
    return c;
}

TEleve *TEleves::AjouteEleve(TEleve *eleve)
{
    Add(eleve);
    // Through Owner the new pupil reaches the register's database, its sites and its offline
    // state.
    if (eleve)
        eleve->Owner = this;
    return eleve;
}

void TEleves::SupprimeEleve(TEleve *eleve)
{
    // A pupil of another register is left alone, its class included.
    if (!eleve || !Contains(eleve))
        return;
    // A stored pupil is freed by the next save: no class may still list it.
    if (eleve->Classe)
        eleve->Classe->RetireEleve(eleve);
    eleve->Classe = nullptr;
    // Remove comes last: the pupil is not touched after this call.
    Remove(eleve);
}

TEleve *TEleves::TrouveParMatricule(const QString &matricule) const
{
    // The function given supplies the text to index. Numbers with and without dashes have separate
    // indexes, since "12-34" must be found as "12-34" here and as "1234" by the next method.
    return m_parMatricule.Trouve(*this, matricule, [](const TEleve *e) { return e->MATRICULE; }, true);
}

TEleve *TEleves::TrouveParMatriculeSansTiret(const QString &code) const
{
    return m_parCode.Trouve(*this, code, [](const TEleve *e) { return e->DonneMatriculeSansTiret(); }, true);
}

int TEleves::DonneAnneeDuMois(int mois) const
{
    // For the school year 2024, September (9) gives 2024 and March (3) gives 2025. Any value
    // outside 7 to 12 falls in the second year.
    return mois >= 7 && mois <= 12 ? AnneeScolaire : AnneeScolaire + 1;
}

TEleveClasse *TEleves::AffecteClasse(int eleveId, const QString &classe, const QString &sousClasse,
                                     const QString &codeImplantation, int anneeScolaire)
{
    return m_elevesClasses->AffecteClasse(eleveId, classe, sousClasse, codeImplantation, anneeScolaire);
}

void TEleves::CreeImplantationsManquantes()
{
    if (!m_implantations)
        return;
    // Each distinct code is looked up once, however many pupils share it. Codes are compared
    // untrimmed; trimming serves only to skip blank ones.
    QSet<QString> vus;
    bool ajout = false;
    for (int i = 0; i < Count(); ++i) {
        const QString code = Item(i)->CODE_IMPLANTATION;
        if (vus.contains(code))
            continue;
        vus.insert(code);
        if (code.trimmed().isEmpty() || m_implantations->TrouveImplantationCodeLibre(code))
            continue;
        auto *site = new TImplantation;
        site->CODE_IMPLANTATION = code;
        m_implantations->AjouteImplantation(site);
        ajout = true;
    }
    // All new sites are saved together, and nothing is saved when none was missing.
    if (ajout)
        m_implantations->Save();
}

bool TEleves::EstMultiImplantation() const { return m_implantations && m_implantations->Count() > 1; }

void TEleves::FixePhotosHorsLigne(const TMemoryTable *photos)
{
    m_photosHorsLigne = photos;
    // The index is emptied before the null test, so passing null also forgets the rows of the
    // previous table.
    m_lignePhotoHorsLigne.clear();
    if (!photos)
        return;
    const int colId = photos->IndexColonne(QStringLiteral("ELEVE_ID"));
    for (int i = 0; i < photos->NombreLignes(); ++i) {
        const int id = photos->Valeur(i, colId).toInt();
        // The first row of a pupil wins when the table holds several. Row numbers are kept, so the
        // table must stay unchanged and alive as long as it is attached.
        if (!m_lignePhotoHorsLigne.contains(id))
            m_lignePhotoHorsLigne.insert(id, i);
    }
}

void TEleves::FixePhotosTablette(std::shared_ptr<const TLecteurTablette> photos)
{
    m_photosTablette = std::move(photos);
}

QByteArray TEleves::DonnePhotoHorsLigne(int eleveId) const
{
    // When a photo file is attached it alone decides: a pupil absent from it has no photo, even if
    // the table holds one.
    if (m_photosTablette) {
        const int r = m_photosTablette->TrouveEleve(eleveId);
        if (r < 0)
            return {};
        return m_photosTablette->Blob(r, m_photosTablette->Champ(QStringLiteral("PHOTO"), TTypeChampTablette::Blob));
    }
    if (!m_photosHorsLigne)
        return {};
    const auto it = m_lignePhotoHorsLigne.constFind(eleveId);
    if (it == m_lignePhotoHorsLigne.constEnd())
        return {};
    return m_photosHorsLigne->Valeur(it.value(), QStringLiteral("PHOTO")).toByteArray();
}
