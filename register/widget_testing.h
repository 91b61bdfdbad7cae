// For tests of the register's windows: a window's controls are found by
// their object names.
#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace zarn::testing {

// The descendant of `parent` of type T named `name`. A missing one throws,
// which fails the test that asked.
template <class T>
T* Child(const QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(QLatin1String(name));
  if (child == nullptr) throw std::runtime_error(std::string("no control named ") + name);
  return child;
}

}  // namespace zarn::testing
