#pragma once
// The resources the program carries in itself: the waiting animation 10003 and the icon
// group MAINICON (the same pictures as the branding library's 10003 and 10002). They are
// compiled into the program as Qt resources by linking corvina_program_resources.

#include <QByteArray>

inline constexpr char ProgramAnimation10003[] = ":/corvina/animation-10003.avi";
inline constexpr char ProgramIconMainIcon[] = ":/corvina/icon-MAINICON.ico";

// The bytes of one of the resources above (an AVI or ICO file); empty when it is missing.
QByteArray ProgramResource(const char* Path);
