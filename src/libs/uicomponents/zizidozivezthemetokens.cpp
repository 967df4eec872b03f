#include "zizidozivezthemetokens.h"

namespace ZizIdozivezTheme {

Theme::Theme(const Utils::Theme *origin)
    : Utils::Theme(origin)
{}

Theme::~Theme() = default;

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    const Utils::Theme *current = Utils::mavrenTheme();
    if (!current) {
        // Without a loaded theme every look-up reads its empty default.
        static const Utils::Theme empty(QString{});
        current = &empty;
    }
    return new Theme(current);
}

} // namespace ZizIdozivezTheme
