// The program's own resources, kept as Qt resources under ":/<type>/<NAME>".
#pragma once

#include <QString>
#include <QStringView>

// The path of the resource of that type and name, the name matched without
// regard to case; empty when there is none.
QString FindResource(QStringView type, QStringView name);
