// The transformed HP-GL output choice of the composing programs; off unless
// a printing program's dialog turns it on.
#include "../hpgl/program_hooks.h"

HpglOutputChoice HpglOutput;
