/*
 * Holds the shared state in one object, built on first use.
 */
#include "core/shell/GlobalVar.h"

TGlobalVar &GlobalVar()
{
    static TGlobalVar g;
    return g;
}
