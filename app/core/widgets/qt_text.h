#pragma once
// The one place where screen code converts between the domain's UTF-8
// std::string and Qt's QString.

#include <QString>
#include <string>

namespace dagamo {

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

}  // namespace dagamo
