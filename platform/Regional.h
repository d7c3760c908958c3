#pragma once

// The decimal separator of the user's regional settings, ',' or '.': the
// numeric locale named by LC_ALL, then LC_NUMERIC, then LANG (the C locale when
// none is set). Any separator other than ',' counts as '.'.
char SeparadorDecimalRegional();
