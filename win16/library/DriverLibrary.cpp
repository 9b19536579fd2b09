// The driver library itself: the exported entry points come from the static libraries that
// win16/CMakeLists.txt links in whole; each is marked PD_EXPORT where it is defined.
