#pragma once
// One FTP request carried out with libcurl.
#include <string>
#include <vector>

#include "request.h"

namespace ftp_transfert {

// Carries out the request. False with the French reason in `erreur` (which never holds the
// password) on failure; for a list request, `entrees` receives the names of the folder.
bool Execute(const Requete& requete, std::vector<std::string>& entrees, std::string& erreur);

}  // namespace ftp_transfert
