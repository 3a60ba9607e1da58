// scanctl's exit codes; the status ones follow the monitoring plug-in convention.
#pragma once

namespace scanctl {

constexpr int kExitOk = 0;            // done; status: the scanner is ready
constexpr int kExitError = 1;         // the scanner reports an error, or an exchange failed
constexpr int kExitCaution = 2;       // status: a caution (rollers, lamps, plates)
constexpr int kExitNotConnected = 3;  // no such scanner, or it does not answer
constexpr int kExitUsage = 64;        // bad arguments
constexpr int kExitBusy = 75;         // another program holds the scanner; try again later

}  // namespace scanctl
