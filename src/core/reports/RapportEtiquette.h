#pragma once
// A filled label laid out by the report layer, so that a label is drawn like
// any document (same text layout, same barcode rules) on a printer or a PDF.
#include "core/platform/Etiquettes.h"
#include "core/reports/RapportMiseEnPage.h"

namespace Rapport {

// One page of the label's size per copy, its objects as they now stand.
TDocumentPose PoseEtiquette(const TModeleEtiquette &etiquette, int copies = 1);

} // namespace Rapport
