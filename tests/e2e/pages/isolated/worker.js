// Sleeps on the shared word until the page wakes it, and says how it woke.
onmessage = function (event) {
    var word = new Int32Array(event.data);
    postMessage('waiting');
    postMessage('woke ' + Atomics.wait(word, 0, 0, 20000));
};
