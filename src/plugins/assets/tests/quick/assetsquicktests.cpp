#include <QtQuickTest>
QUICK_TEST_MAIN(assets_quicktests)
