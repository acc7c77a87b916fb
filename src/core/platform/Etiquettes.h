#pragma once
// Labels printed one at a time on a label printer: the label files in our own
// declarative format and the engine the pupil record prints them through. The
// engine knows nothing of the printing system: it hands the filled label to
// its output (TSortieEtiquettes), which the window layer gives it (printing
// through Qt on a CUPS queue, src/app/reports/ImprimanteEtiquettes.h), and
// which draws it with the report layer's renderer and barcode rules.
//
// A label file (UTF-8 XML), sizes in millimetres as the label comes out of
// the printer, font sizes in points:
//
// <label name="EtiquetteEleve-99012" width="89" height="36">
//   <text name="NomEleve" x="4" y="3" w="81" h="9" font="Arial" size="14"
//         bold="true" italic="false" align="left|center|right"
//         valign="top|center|bottom">Text shown until the program sets it</text>
//   <barcode name="CodeBarre" x="4" y="16" w="62" h="17" type="code39|codabar"
//            data="12345" showText="true" size="8"/>
// </label>
//
// Object names are unique in a file; the program finds them by name.
#include "core/platform/Exceptions.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

// A failure of the label engine (file unreadable, wrong object kind, printing).
class EEtiquette : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

struct TObjetEtiquette
{
    enum class TType { Texte, CodeBarre };
    TType Type = TType::Texte;
    QString Nom;
    QRectF Rect;                 // mm from the label's top-left corner
    QString Police = QStringLiteral("Arial");
    double Taille = 10;          // points
    bool Gras = false, Italique = false;
    Qt::Alignment Alignement = Qt::AlignLeft | Qt::AlignVCenter;
    QString Texte;               // a text object's text, a barcode's data
    QString Symbologie;          // barcode: "code39" or "codabar"
    bool TexteLisible = true;    // barcode: the data printed under the bars

    // A text object's text; EEtiquette on a barcode.
    void FixeTexte(const QString &texte);
    // A barcode object's data; EEtiquette on a text.
    void FixeCodeBarre(const QString &donnees);
};

struct TModeleEtiquette
{
    QString Nom;
    QSizeF Taille;               // mm, as printed
    std::vector<TObjetEtiquette> Objets;

    // Reads a label file; EEtiquette naming the file (and the line) when it
    // cannot be read or is not a label.
    static TModeleEtiquette Lit(const QString &chemin);
};

// Where a filled label goes: one implementation per printing system.
class TSortieEtiquettes
{
public:
    virtual ~TSortieEtiquettes() = default;
    // Prints `copies` labels on the printer named so (the port as the printer
    // list gave it); EEtiquette on failure.
    virtual void Imprime(const TModeleEtiquette &etiquette, const QString &imprimante, const QString &port,
                         int copies) = 0;
};

class TMoteurEtiquettes
{
public:
    explicit TMoteurEtiquettes(std::unique_ptr<TSortieEtiquettes> sortie);
    ~TMoteurEtiquettes();

    // Opens a label file by its full path, in place of the one open before.
    void Ouvre(const QString &chemin);
    // The handle of the object of that name in the open label; 0 when absent.
    int TrouveObjet(const QString &nom) const;
    // The object of a handle TrouveObjet gave; EEtiquette for any other.
    TObjetEtiquette &Objet(int poignee);
    // Prints the open label as its objects now stand: `copies` labels on the
    // printer and port; `dialogue` other than 0 would ask for a print dialog,
    // which this engine does not have (EEtiquette).
    void Imprime(const QString &imprimante, const QString &port, int copies, int dialogue);

    const TModeleEtiquette *Etiquette() const { return m_ouverte ? &m_etiquette : nullptr; }

private:
    std::unique_ptr<TSortieEtiquettes> m_sortie;
    TModeleEtiquette m_etiquette;
    bool m_ouverte = false;
};

namespace Etiquettes {

// A printer list entry "name on port" cut at the first " on ": the name
// before, the port after; without " on ", the whole entry is the name and
// the port is empty.
struct TImprimante
{
    QString Nom, Port;
};
TImprimante CoupeEntree(const QString &entree);

} // namespace Etiquettes
