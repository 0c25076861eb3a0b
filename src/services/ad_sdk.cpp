// Error-code names of the ad SDK, as its log lines spell them.
#include "services/ad_sdk.h"

const char* AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::Unspecified: return "Unspecified";
    case AdErrorCode::NoFill: return "NoFill";
    case AdErrorCode::NetworkError: return "NetworkError";
    case AdErrorCode::NetworkTimeout: return "NetworkTimeout";
    case AdErrorCode::NoNetwork: return "NoNetwork";
    case AdErrorCode::AdLoadFailed: return "AdLoadFailed";
    case AdErrorCode::DisplayFailed: return "DisplayFailed";
  }
  return "Unspecified";
}
