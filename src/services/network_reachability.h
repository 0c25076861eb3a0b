// Whether the machine has a network: some interface other than loopback is up with an address.
#pragma once

bool DesktopNetworkReachable();
