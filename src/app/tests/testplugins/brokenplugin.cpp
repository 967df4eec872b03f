#include "brokenplugin.h"
