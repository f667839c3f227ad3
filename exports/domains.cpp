// The plain exports of the domain types.
#include "domains/domain.h"
#include "exports/plain_exports.h"

KX_PLAIN_EXPORTS(SECTIONDATAMODEL, 1612);
KX_PLAIN_EXPORTS(DOMAIN, 228);
KX_PLAIN_EXPORTS(LENGTHDOMAIN, 884);
KX_PLAIN_EXPORTS(ANGLEDOMAIN, 348);
