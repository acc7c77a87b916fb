#include "app/shell/DataRessources.h"

#include <QDir>
#include <QPixmap>

static void initialiseImages() { Q_INIT_RESOURCE(app); }

namespace {
TDataRessources *g_instance = nullptr;
}

int TImageList::Add(const QString &name, const QPixmap &image)
{
    m_icones << QIcon(image.scaled(m_taille, m_taille, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_noms << name;
    return m_icones.size() - 1;
}

TDataRessources::TDataRessources(QObject *parent) : QObject(parent)
{
    initialiseImages();
    const QDir dossier(QStringLiteral(":/app/icons"));
    // Alphabetical order, the same in the three lists.
    for (const QString &fichier : dossier.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        const QPixmap image(dossier.filePath(fichier));
        const QString nom = fichier.chopped(4);
        PngImageList16.Add(nom, image);
        PngImageList32.Add(nom, image);
        PngImageList48.Add(nom, image);
    }
    if (!g_instance)
        g_instance = this;
}

TDataRessources::~TDataRessources()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TDataRessources *TDataRessources::Instance() { return g_instance; }
