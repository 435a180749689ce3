#pragma once
// Windows-1252 decoded a piece at a time, for the files read back line by line (the RJE file of a
// send is read once by each of its drivers): platform::Decode_windows without a new text a line.
#include <QString>

namespace platform {

// Decodes `taille` bytes into `texte`, whose room is used again.
void Decode_windows(const char* octets, qsizetype taille, QString& texte);

}  // namespace platform
