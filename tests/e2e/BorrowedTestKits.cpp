// The sound-server and capture helpers of the audio and capture suites, compiled into this suite too:
// the end-to-end tests drive the same private sound servers, players and recorders.
#include "../audio/PulseRecorder.cpp"
#include "../audio/SoundServer.cpp"
#include "../capture/CaptureTestKit.cpp"
