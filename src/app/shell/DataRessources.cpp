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
    // Alphabetical order, the same in the three lists. The drawings are
    // scalable: each list gets them drawn at its own size, not scaled down
    // from a larger picture.
    for (const QString &fichier : dossier.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        const QIcon dessin(dossier.filePath(fichier));
        const QString nom = fichier.chopped(4);
        for (TImageList *liste : {&PngImageList16, &PngImageList32, &PngImageList48})
            liste->Add(nom, dessin.pixmap(liste->Size(), liste->Size()));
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
