# Sourced by the web build's scripts: emcc on this Debian.
# Debian's node does not search Debian's acorn without NODE_PATH; emcc 3.1.6's JavaScript takes
# node 18+ (which has fetch) for a browser unless fetch is off.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
# Debian's cache of emcc's system libraries is frozen and empty: the caller points EM_CACHE at a
# writable one (an empty value unfreezes it; "0" would read as true).
export EM_FROZEN_CACHE=
