#pragma once
// The shared application state: one record for the whole program, read and
// written directly by the screens. The collections of the loaded school year
// and the settings join it as their units arrive.
#include <QString>

struct TGlobalVar
{
    int AnneeScolaire = 0;      // current school year N (setting 27)
    QString DossierTemp;        // temporary folder
    QString FiltreImport;       // setting 31
    bool ModeProfesseur = false; // per-user value "Mode" = "1"
    bool HorsLigne = false;      // per-user value "Offline" = "1"
    bool Tablette = false;       // per-user value "Tablette" = "1"
    QString PhotoExportee;       // per-user value "Photo": stamp of the photos last sent to the tablet
};

TGlobalVar &GlobalVar();
