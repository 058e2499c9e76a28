/*
 * Turns Windows version numbers into the caption's system name, or asks Qt for the running
 * system's pretty name.
 */
#include "SystemInfo.h"

#include <QString>
#include <QSysInfo>
#include <cstdio>

std::string WindowsVersionText(const std::optional<WindowsVersionNumbers>& v) {
  if (!v) return "Unknown Windows Version";
  // Any 10.x build from 22000 up reads as Windows 11, so 10.0.22631 gives Windows 11 and
  // 10.0.19045 gives Windows 10.
  if (v->major == 10) return v->build >= 22000 ? "Windows 11" : "Windows 10";
  char buf[64];
  std::snprintf(buf, sizeof buf, "Windows %u.%u (Build %u)", v->major, v->minor, v->build);
  return buf;
}

std::string WindowsVersionText() {
  const QString name = QSysInfo::prettyProductName();
  return name.isEmpty() ? std::string("Unknown") : name.toStdString();
}
