#pragma once

#include <QAccessible>

// Makes every widget whose class is `className` (as its meta-object names it) known to
// assistive technology in `role`, where Qt would give a plain widget a generic one. Asking again
// for a class already given a role changes nothing.
void SetAccessibleRole(const char* className, QAccessible::Role role);
