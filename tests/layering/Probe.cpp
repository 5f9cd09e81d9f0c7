// Compiled with one target's include view: an allowed header must be found, the forbidden one not.
#include WYRM_PROBE_ALLOWED
#include WYRM_PROBE_FORBIDDEN
