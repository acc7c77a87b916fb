#pragma once
// The two file operations on the handheld scanner, over RAPI. Both take an
// open connection for granted (CeRapiInit answered 0). Failures raise
// ERAPI2Exception with one of these English texts, which the import looks for:
//   "Unable to open the remote file"   (the device file is missing or locked)
//   "Unable to create the local file"
//   "Unable to read data"
//   "Unable to write the local file"
//   "Unable to delete the remote file"
#include "core/platform/Exceptions.h"

#include <QString>

class ERAPI2Exception : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

namespace RAPI2 {

inline constexpr char MessageFichierDistantAbsent[] = "Unable to open the remote file";

// Copies a device file to a local file (an existing one is replaced). The
// device handle is closed on every path; a copy that fails part-way leaves
// no local file behind.
void CopyFileFromDevice(const QString &cheminLocal, const QString &cheminAppareil);
void DeleteDeviceFile(const QString &cheminAppareil);

} // namespace RAPI2
