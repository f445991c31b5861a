/*
 * Keeps a table of class names and roles, filled by SetAccessibleRole and searched by RoleFactory
 * when Qt asks for a widget's accessible interface.
 */
#include "platform/accessible_role.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

struct ClassRole {
    QLatin1String className;
    QAccessible::Role role;
};

std::vector<ClassRole>& ClassRoles() {
    static std::vector<ClassRole> roles;
    return roles;
}

QAccessibleInterface* RoleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    for (const ClassRole& entry : ClassRoles()) {
        // Owned by Qt's accessibility cache, which deletes it with the widget.
        if (className == entry.className)
            return new QAccessibleWidget(static_cast<QWidget*>(object), entry.role);
    }
    // Null lets Qt try its other factories.
    return nullptr;
}

} // namespace

void SetAccessibleRole(const char* className, QAccessible::Role role) {
    std::vector<ClassRole>& roles = ClassRoles();
    // The table is empty only before its first entry, so the factory is installed once.
    if (roles.empty())
        QAccessible::installFactory(RoleFactory);
    // The characters are not copied, so className must outlive the table's use, as a literal does.
    const QLatin1String name(className);
    if (std::none_of(roles.begin(), roles.end(),
                     [name](const ClassRole& entry) { return entry.className == name; }))
        roles.push_back({name, role});
}
