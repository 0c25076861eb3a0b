// Registers the map's popup templates at their PrefabPool paths and the settings opener of the play scenes.
#pragma once

void RegisterMapTemplates();
