#include "diskplugin.h"
