window.VERSION = 'v1';
