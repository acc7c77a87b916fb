#pragma once
// "scolaro --creer-base": creates the database the installation points at
// (the stored server name, else the local file of the configuration) with
// the full schema, and says in French what it did. It never touches a
// database that already exists.
#include <QString>

namespace CreationBase {

inline constexpr const char *Option = "--creer-base";

struct TCompteRendu
{
    int Code = 0;  // exit code of the program: 0 when the database was created
    QString Texte; // what was done, or why nothing was
};

TCompteRendu CreeBaseConfiguree();

} // namespace CreationBase
