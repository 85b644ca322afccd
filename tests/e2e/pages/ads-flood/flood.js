// How many ad requests the page sends; a run may write its own count here.
var FLOOD_COUNT = 100000;
