#pragma once
// The organisation and application names of the program and of corvina-cli: the same for
// both, so that they share the user's data folder (the unit backups).

void SetApplicationNames();
