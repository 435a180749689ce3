#pragma once
// Windows-1252 read a piece at a time, for the files read back line by line (the RJE file of a
// send is read once by each of its drivers): platform::Decode_windows without a new text a line,
// and Val on the bytes themselves.
#include <QString>

namespace platform {

// Decodes `taille` bytes into `texte`, whose room is used again.
void Decode_windows(const char* octets, qsizetype taille, QString& texte);

// Val of the text these Windows-1252 bytes decode to, read on the bytes.
double Val_windows(const char* octets, qsizetype taille);

}  // namespace platform
