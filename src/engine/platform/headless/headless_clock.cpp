// Headless backend: fixed-step clock, scripted input, null renderer and audio.
namespace eng::headless {}
